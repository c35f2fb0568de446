// The fields of one entry or record, read back from their texts.
#include <algorithm>

#include "archive/class_table.h"
#include "archive/layout.h"
#include "archive/reader.h"
#include "archive/verify.h"
#include "state/ta_classes.h"
#include "text/calendar.h"
#include "text/text_rules.h"

namespace archive {
namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }
bool Control(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 32 || u == 127;
}

// Only blanks are cut; zero bytes at the end stay in the text and remain visible to whoever reads
// it.
std::string_view TrimEnd(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}
std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return TrimEnd(s);
}

// The characters are not checked here: callers must first make sure that both are digits, or the
// result is meaningless.
int TwoDigits(std::string_view s) { return (s[0] - '0') * 10 + (s[1] - '0'); }
bool TwoDigitText(std::string_view s) { return s.size() == 2 && Digit(s[0]) && Digit(s[1]); }

// Collects the problems of one record of one file.
class Findings {
 public:
  // Problems go straight into the vector of the entry or record being read, which must therefore
  // outlive this object. Record and sample numbers are separate because they differ in the index.
  Findings(std::vector<Problem>& out, std::string_view file, long long record, long long sample)
      : out_(out), file_(file), record_(record), sample_(sample) {}
  void Add(std::string_view field, std::string what, Problem::Level level = Problem::Level::Error) {
    out_.push_back({level, file_, record_, sample_, std::string(field), std::move(what)});
  }

 private:
  std::vector<Problem>& out_;
  std::string file_;
  long long record_, sample_;
};

// The tube whose stored text this is.
std::optional<int> ReadTube(std::string_view text) {
  // The text must match what TubeText gives for a tube character for character, blanks included; a
  // number that is merely equal is not enough.
  for (const state::Tube& t : state::Tubes)
    if (text == TubeText(t.Diameter)) return static_cast<int>(t.Diameter);
  return std::nullopt;
}

// Control bytes are reported but do not stop the reading: the text is still returned, with leading
// blanks kept and trailing ones cut.
std::string ReadText(std::string_view bytes, std::string_view field, Findings& found) {
  if (std::any_of(bytes.begin(), bytes.end(), Control))
    found.Add(field, Quoted(bytes) + " holds control bytes, which no answer can.");
  return std::string(TrimEnd(bytes));
}

// A cut exponent form of a percentage is left to ReadClassPercentages.
ArchivedNumber ReadNumber(std::string_view bytes, const ClassField& field, bool tiny_allowed,
                          Findings& found) {
  // The trimmed text is kept whether or not it reads. An empty Value can mean a bad number,
  // reported here, or a cut exponent such as '7.9E', which passes silently where tiny_allowed is
  // set. A blank field counts as a bad number.
  ArchivedNumber n{std::string(Trim(bytes)), std::nullopt};
  if (PlainDecimal(n.Text)) {
    n.Value = text::TextToNumber(n.Text);
  } else if (!tiny_allowed || !CutExponent(n.Text)) {
    found.Add(field.Name(), Quoted(bytes) + " is not a number.");
  }
  return n;
}

// "class 3 ('5.46')", "classes 1 ('5.46'), 3 ('1.02') and 12 ('7.9E')".
std::string ClassList(const SampleValues& s, const std::vector<std::size_t>& classes) {
  std::string list = classes.size() == 1 ? "class " : "classes ";
  for (std::size_t i = 0; i < classes.size(); ++i) {
    if (i > 0) list += i + 1 == classes.size() ? " and " : ", ";
    // Class numbers start at 1 and the array at 0, hence the step down by one.
    list +=
        std::to_string(classes[i]) + " (" + Quoted(s.Classes[classes[i] - 1].Percent.Text) + ")";
  }
  return list;
}

std::string Capitalised(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  return text;
}

constexpr std::string_view kOldCut =
    "whose exponent form the old archive rule cut to four characters";

// The percentages of the tube's classes read as a whole: a text that may be
// the front of an exponent form is read as below 0.1 % when the sum says so.
void ReadClassPercentages(SampleValues& s, Findings& found) {
  // The tube must be known, since it sets how many classes enter the sum; ReadSample calls this
  // only when TubeDia has a value.
  const std::size_t classes = std::min(ReportedBoundaries(*s.TubeDia).size(), s.Classes.size());
  std::vector<std::string> texts;
  for (std::size_t j = 0; j < classes; ++j) {
    const std::string& t = s.Classes[j].Percent.Text;
    // One text that is no number leaves the sum unknown, so the whole reading is given up and
    // Percentages stays empty.
    if (!t.empty() && !PlainDecimal(t) && !CutExponent(t)) return;  // named as not a number
    texts.push_back(t);
  }
  const PercentReading& r = s.Percentages.emplace(ReadPercentages(texts));
  const std::string field(kClassPercentagesField);
  using Outcome = PercentReading::Outcome;
  if (r.Result == Outcome::Recovered) {
    // Recovered holds the cut exponents and also plain texts the sum rules out. With '5.46',
    // '60.0' and '40.0' the sum is 105.46; only without 5.46 does it reach 100, so that class
    // loses the 5.46 ReadNumber gave it and counts as 0.
    for (std::size_t j : r.Recovered) {
      s.Classes[j - 1].Recovered = true;
      s.Classes[j - 1].Percent.Value = 0.0;
    }
    const bool one = r.Recovered.size() == 1;
    found.Add(field,
              Capitalised(ClassList(s, r.Recovered)) + (one ? " is" : " are") + " read as " +
                  (one ? "a value" : "values") + " below 0.1 % " + std::string(kOldCut) + "; " +
                  (one ? "it counts" : "they count") + " as 0.",
              Problem::Level::Warning);
  } else if (r.Result == Outcome::Ambiguous) {
    // Both readings of these classes fit the sum, so their values are withdrawn rather than
    // chosen; ArchivedClassTable then stops at such a class as unreadable.
    for (std::size_t j : r.Either) s.Classes[j - 1].Percent.Value.reset();
    found.Add(field,
              "The volume percentages add up to 100 in more than one reading: " +
                  ClassList(s, r.Either) + (r.Either.size() == 1 ? " may be" : " may each be") +
                  " the value it shows or a value below 0.1 % " + std::string(kOldCut) + ".");
  } else if (r.Result == Outcome::NoReading && !r.Either.empty()) {
    // Either is filled here only when the sum is too high and some text could be a cut exponent.
    // Other sums without a reading add no problem at this point; their result stays in
    // s.Percentages.
    const bool one = r.Either.size() == 1;
    found.Add(field, SumProblemText(r) + " Nor does " + (one ? "reading " : "any reading of ") +
                         ClassList(s, r.Either) + " as " + (one ? "a value" : "values") +
                         " below 0.1 % " + std::string(kOldCut) + ".");
  }
}

std::optional<CalendarDate> ReadDate(std::string_view t) {
  if (t.size() != 8) return std::nullopt;
  int month = 0;
  // The month is a blank and a digit, or 10 to 12, followed by a two-digit day and a four-digit
  // year: ' 3071994' is 7 March 1994, while '03071994' is refused.
  if (t[0] == ' ' && t[1] >= '1' && t[1] <= '9') {
    month = t[1] - '0';
  } else if (t[0] == '1' && t[1] >= '0' && t[1] <= '2') {
    month = 10 + (t[1] - '0');
  } else {
    return std::nullopt;
  }
  if (!TwoDigitText(t.substr(2, 2)) || !std::all_of(t.begin() + 4, t.end(), Digit))
    return std::nullopt;
  const int day = TwoDigits(t.substr(2, 2));
  const int year = TwoDigits(t.substr(4, 2)) * 100 + TwoDigits(t.substr(6, 2));
  // Digits alone do not make a date: year 0000 and days such as 31 April are refused here.
  if (year < 1 || !text::IsCalendarDate(year, month, day)) return std::nullopt;
  return CalendarDate{year, month, day};
}

std::optional<ClockTime> ReadTime(std::string_view t) {
  // The length is tested first because the fixed positions after it would otherwise reach past a
  // short text.
  if (t.size() != 8 || t[2] != ':' || t[5] != ':' || !TwoDigitText(t.substr(0, 2)) ||
      !TwoDigitText(t.substr(3, 2)) || !TwoDigitText(t.substr(6, 2)))
    return std::nullopt;
  ClockTime c{TwoDigits(t.substr(0, 2)), TwoDigits(t.substr(3, 2)), TwoDigits(t.substr(6, 2))};
  // The clock may give a leap second.
  if (c.Hour > 23 || c.Minute > 59 || c.Second > 60) return std::nullopt;
  return c;
}

// Also true for no bytes at all, so an empty entry or record is reported as never written.
bool AllZeroBytes(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; });
}

}  // namespace

EntryValues ReadEntry(long long n, std::string_view bytes) {
  using L = IndexEntryLayout;
  EntryValues e;
  e.Number = n;
  e.Raw = std::string(bytes);
  // The header is record 1 of the index, so entry n is record n + 1 there, while the sample number
  // stays n.
  Findings found(e.Problems, kIndexFileName, n + 1, n);
  if (AllZeroBytes(bytes)) {
    found.Add("", "The entry is all zero bytes: it was never written.");
    return e;
  }
  e.LabNumber = ReadText(Take(bytes, L::LabNumber), L::LabNumber.Name, found);
  if (e.LabNumber.empty()) found.Add(L::LabNumber.Name, "The lab number is blank.");
  if (Take(bytes, L::Letter) != "O")
    found.Add(L::Letter.Name, Quoted(Take(bytes, L::Letter)) + " is not the letter O.");
  e.TubeText = std::string(Take(bytes, L::Tube));
  e.TubeDia = ReadTube(e.TubeText);
  if (!e.TubeDia)
    found.Add(L::Tube.Name, Quoted(e.TubeText) + " is not a tube (" + state::TubeChoices() + ").");
  return e;
}

// Apart from a record of zero bytes, a bad field does not end the reading: its value stays empty,
// a problem is added and the next field is read, so one pass names the faults of the whole record.
SampleValues ReadSample(long long n, std::string_view bytes) {
  using L = SampleRecordLayout;
  SampleValues s;
  s.Number = n;
  s.Raw = std::string(bytes);
  Findings found(s.Problems, kRecordFileName, n, n);
  if (AllZeroBytes(bytes)) {
    found.Add("", "The record is all zero bytes: it was never written.");
    return s;
  }
  if (Take(bytes, L::Blanks) != std::string(L::Blanks.Width, ' '))
    found.Add(L::Blanks.Name, Quoted(Take(bytes, L::Blanks)) + " is not six blanks.");
  s.LabNumber = ReadText(Take(bytes, L::LabNumber), L::LabNumber.Name, found);
  if (s.LabNumber.empty()) found.Add(L::LabNumber.Name, "The lab number is blank.");
  s.TubeText = std::string(Take(bytes, L::Tube));
  s.TubeDia = ReadTube(s.TubeText);
  if (!s.TubeDia)
    found.Add(L::Tube.Name, Quoted(s.TubeText) + " is not a tube (" + state::TubeChoices() + ").");
  s.SampleId = ReadText(Take(bytes, L::SampleId), L::SampleId.Name, found);
  s.ProjectId = ReadText(Take(bytes, L::ProjectId), L::ProjectId.Name, found);
  s.CruiseId = ReadText(Take(bytes, L::CruiseId), L::CruiseId.Name, found);
  s.RequestedBy = ReadText(Take(bytes, L::RequestedBy), L::RequestedBy.Name, found);
  s.Operator = ReadText(Take(bytes, L::Operator), L::Operator.Name, found);
  s.DateText = std::string(Take(bytes, L::Date));
  s.Date = ReadDate(s.DateText);
  if (!s.Date) found.Add(L::Date.Name, Quoted(s.DateText) + " is not a date (month, day, year).");
  s.TimeText = std::string(Take(bytes, L::Time));
  s.Time = ReadTime(s.TimeText);
  if (!s.Time) found.Add(L::Time.Name, Quoted(s.TimeText) + " is not a time (hh:mm:ss).");

  // Only the unbroken run of non-zero boundaries from class 1 counts as reported. Boundaries of 2,
  // 4, 0 and 8 give ReportedClasses 2, and an unreadable boundary ends the run just as a zero
  // does.
  bool reported = true;
  for (std::size_t j = 1; j <= L::ClassCount; ++j) {
    const ClassField b = ClassEntryField(j, ClassEntryLayout::Boundary);
    const ClassField p = ClassEntryField(j, ClassEntryLayout::Percent);
    ClassValues& c = s.Classes[j - 1];
    c.Boundary = ReadNumber(Take(bytes, b), b, false, found);
    c.Percent = ReadNumber(Take(bytes, p), p, true, found);
    reported = reported && c.Boundary.Value.value_or(0.0) != 0.0;
    if (reported) s.ReportedClasses = j;
  }
  // This has to follow the loop above, as it weighs the texts of the classes together and may
  // replace or withdraw values already read from them.
  if (s.TubeDia) ReadClassPercentages(s, found);
  for (std::size_t j = 1; j <= L::ClassCount; ++j) {
    const ClassValues& c = s.Classes[j - 1];
    // Recovered is set by ReadClassPercentages, so this loop must come after it; a class already
    // named in that warning is not named twice. The classes warned of here keep an empty Value.
    if (!c.Recovered && CutExponent(c.Percent.Text))
      found.Add(ClassEntryField(j, ClassEntryLayout::Percent).Name(),
                Quoted(Take(bytes, ClassEntryField(j, ClassEntryLayout::Percent))) +
                    " is a value below .0000001 whose exponent the field cuts off.",
                Problem::Level::Warning);
  }
  return s;
}

// The classes come back in ascending order, numbered from 1.
std::vector<std::size_t> RecoveredClasses(const SampleValues& s) {
  std::vector<std::size_t> out;
  for (std::size_t j = 1; j <= s.Classes.size(); ++j)
    if (s.Classes[j - 1].Recovered) out.push_back(j);
  return out;
}

}  // namespace archive
