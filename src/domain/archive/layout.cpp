/*
 * Turns values into fixed-width text and moves that text in and out of the archive's records. The
 * text makers pad or cut to the width of their field through FitText; Put and Take then work by a
 * field's offset and width alone. A ClassField carries an offset already counted from the start of
 * the sample record, so both overloads of Put and Take can share PutAt and TakeAt.
 */
#include "archive/layout.h"

#include "text/text_rules.h"

namespace archive {

// Classes count from 1, so class 1 starts at Classes.Offset and class 3 two entry lengths later.
// The result keeps a pointer to `within`, which must outlive it.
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

// The fitted text has exactly `width` characters, so a record that holds the whole field keeps its
// length and later offsets stay right.
void PutAt(std::string& record, std::size_t offset, std::size_t width, std::string_view text) {
  record.replace(offset, width, FitText(text, width));
}

std::string_view TakeAt(std::string_view record, std::size_t offset, std::size_t width) {
  // A record too short for the field gives an empty view here, where substr would throw. The view
  // points into the record and must not outlive it.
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
  return FitText(text::NumberText(static_cast<float>(count)), IndexHeaderLayout::Count.Width);
}

// Keeping the last three characters drops the sign position of " 140" but leaves " 30" its blank.
std::string TubeText(float diameter) {
  return FitText(LastChars(text::NumberText(diameter), 3), IndexEntryLayout::Tube.Width);
}

std::string BoundaryText(float boundary) {
  return FitText(LastChars(text::NumberText(boundary), 5), ClassEntryLayout::Boundary.Width);
}

namespace {

// The plain decimal form of a number text in exponent form, sign position
// kept: " 5.465209E-02" gives " .05465209", " 1.5E+07" " 15000000".
std::string PlainForm(std::string_view text) {
  const std::size_t e = text.find_first_of("ED");
  if (e == std::string_view::npos) return std::string(text);
  std::string digits;
  for (char c : text.substr(1, e - 1))
    if (c != '.') digits += c;
  // For " 5.465209E-02" x is -2, which puts one zero between the point and the digits.
  const int x = std::stoi(std::string(text.substr(e + 1)));  // the power of the first digit
  std::string plain(1, text[0]);
  if (x < 0) {
    plain += "." + std::string(static_cast<std::size_t>(-x - 1), '0') + digits;
  } else {
    const std::size_t whole = static_cast<std::size_t>(x) + 1;
    // " 1.5E+07" has digits "15" and needs 8 whole places, so six zeros are added.
    if (digits.size() < whole) digits.resize(whole, '0');
    plain += digits.substr(0, whole);
    if (digits.size() > whole) plain += "." + digits.substr(whole);
  }
  return plain;
}

}  // namespace

namespace {

// Without its sign position, cut to four characters.
std::string PercentField(std::string_view number_text) {
  return FitText(number_text.substr(1), ClassEntryLayout::Percent.Width);
}

}  // namespace

std::string PercentText(float percent) {
  // An exponent form first written out plainly, so that the four
  // characters hold the value (.05465209 as ".054", not "5.46").
  return PercentField(PlainForm(text::NumberText(percent)));
}

std::string OldRulePercentText(float percent) { return PercentField(text::NumberText(percent)); }

// Both texts come from one number text, so they can differ only when it is in exponent form:
// .05465209 gives ".054" and "5.46".
PercentTexts BothPercentTexts(float percent) {
  const std::string text = text::NumberText(percent);
  return {PercentField(PlainForm(text)), PercentField(text)};
}

// The month's last two characters are kept, so " 3" stays blank-padded and " 12" becomes "12".
std::string DateText(float month, std::string_view day, std::string_view year) {
  return FitText(LastChars(text::NumberText(month), 2) + std::string(day) + std::string(year),
                 SampleRecordLayout::Date.Width);
}

std::string TimeText(std::string_view hour, std::string_view minute, std::string_view second) {
  return FitText(std::string(hour) + ":" + std::string(minute) + ":" + std::string(second),
                 SampleRecordLayout::Time.Width);
}

}  // namespace archive
