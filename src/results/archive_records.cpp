#include <string>
#include <string_view>

#include "console/text_rules.h"
#include "results/archive.h"

namespace results {

std::string FitText(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string LastChars(std::string_view text, std::size_t n) {
  return std::string(text.size() <= n ? text : text.substr(text.size() - n));
}

long long ArchiveCount(std::string_view header_as_read) {
  return console::RoundHalfEven(console::TextToNumber(header_as_read.substr(0, 5)));
}

std::string IndexHeader(long long count, std::string_view header_as_read) {
  std::string kept(header_as_read.size() > 5 ? header_as_read.substr(5, 4) : std::string_view{});
  kept.resize(4, '\0');
  return FitText(console::NumberText(static_cast<float>(count)), 5) + kept;
}

std::string LabNumberField(const state::SampleInfo& sample) {
  return FitText(sample.LabLetters + sample.LabDigits, 5);
}

std::string TubeField(const state::SampleInfo& sample) {
  return FitText(LastChars(console::NumberText(sample.TubeDia), 3), 3);
}

std::string IndexEntry(const state::SampleInfo& sample) {
  return LabNumberField(sample) + "O" + TubeField(sample);
}

std::string ClassEntry(const state::ResultRow& row) {
  const std::string bound = console::NumberText(row.LowerBound);
  const std::string pct = console::NumberText(row.VolumePct);
  // The percentage without its sign position, cut to four characters.
  const std::string_view digits = std::string_view(pct).substr(1);
  return FitText(LastChars(bound, 5), 5) + FitText(digits, 4);
}

std::string DateField(const state::DateStamp& stamp) {
  return FitText(LastChars(console::NumberText(stamp.Month), 2) + stamp.Day + stamp.Year, 8);
}

std::string TimeField(const state::DateStamp& stamp) {
  return FitText(stamp.Hour + ":" + stamp.Minute + ":" + stamp.Second, 8);
}

std::string SampleRecord(const state::SampleInfo& sample, const state::DateStamp& stamp,
                         const state::ResultTable& table) {
  std::string r(6, ' ');
  r += LabNumberField(sample);
  r += TubeField(sample);
  r += FitText(sample.SampleId, 16);
  r += FitText(sample.ProjectId, 16);
  r += FitText(sample.CruiseId, 16);
  r += FitText(sample.RequestedBy, 16);
  r += FitText(sample.Operator, 16);
  r += DateField(stamp);
  r += TimeField(stamp);
  for (std::size_t j = 1; j <= 16; ++j) r += ClassEntry(table[j]);
  return r;
}

}  // namespace results
