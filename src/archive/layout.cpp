#include "archive/layout.h"

#include "console/text_rules.h"

namespace archive {

ClassField ClassEntryField(std::size_t j, const Field& within) {
  return {j, &within,
          SampleRecordLayout::Classes.Offset + ClassEntryLayout::Length * (j - 1) + within.Offset,
          within.Width, within.How};
}

std::string ClassField::Name() const {
  return "class " + std::to_string(Class) + " " + std::string(Within->Name);
}

std::string FitText(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string LastChars(std::string_view text, std::size_t n) {
  return std::string(text.size() <= n ? text : text.substr(text.size() - n));
}

namespace {

void PutAt(std::string& record, std::size_t offset, std::size_t width, std::string_view text) {
  record.replace(offset, width, FitText(text, width));
}

std::string_view TakeAt(std::string_view record, std::size_t offset, std::size_t width) {
  if (offset >= record.size()) return {};
  return record.substr(offset, width);
}

}  // namespace

void Put(std::string& record, const Field& field, std::string_view text) {
  PutAt(record, field.Offset, field.Width, text);
}
void Put(std::string& record, const ClassField& field, std::string_view text) {
  PutAt(record, field.Offset, field.Width, text);
}
std::string_view Take(std::string_view record, const Field& field) {
  return TakeAt(record, field.Offset, field.Width);
}
std::string_view Take(std::string_view record, const ClassField& field) {
  return TakeAt(record, field.Offset, field.Width);
}

std::string CountText(long long count) {
  return FitText(console::NumberText(static_cast<float>(count)), IndexHeaderLayout::Count.Width);
}

std::string TubeText(float diameter) {
  return FitText(LastChars(console::NumberText(diameter), 3), IndexEntryLayout::Tube.Width);
}

std::string BoundaryText(float boundary) {
  return FitText(LastChars(console::NumberText(boundary), 5), ClassEntryLayout::Boundary.Width);
}

std::string PercentText(float percent) {
  // Without its sign position, cut to four characters.
  const std::string text = console::NumberText(percent);
  return FitText(std::string_view(text).substr(1), ClassEntryLayout::Percent.Width);
}

std::string DateText(float month, std::string_view day, std::string_view year) {
  return FitText(LastChars(console::NumberText(month), 2) + std::string(day) + std::string(year),
                 SampleRecordLayout::Date.Width);
}

std::string TimeText(std::string_view hour, std::string_view minute, std::string_view second) {
  return FitText(std::string(hour) + ":" + std::string(minute) + ":" + std::string(second),
                 SampleRecordLayout::Time.Width);
}

}  // namespace archive
