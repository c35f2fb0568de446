/*
 * Checks a whole archive and gathers the findings in one report, going on after a bad record.
 * VerifyArchive starts with the problems the reader met on opening, then takes the samples in
 * order: the problems of reading each entry and record come first, then the comparison of the two
 * files, the lab number's form, the class fields and repeated lab numbers. The expected class
 * texts are made once per tube before the loop. A repeated lab number is added as a warning, the
 * other findings made here as errors.
 */
#include "archive/verify.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "archive/layout.h"
#include "archive/reader.h"
#include "state/ta_classes.h"
#include "text/text_rules.h"

namespace archive {
namespace {

using Level = Problem::Level;

void Add(VerifyReport& report, std::string_view file, long long record, long long sample,
         std::string field, std::string what, Level level = Level::Error) {
  report.Problems.push_back(
      {level, std::string(file), record, sample, std::move(field), std::move(what)});
}

// The dialogue's rule: two letters A to Z, then digits whose value is 1 to 999.
bool LabNumberAccepted(std::string_view lab) {
  // Two letters and at least one more character are needed before lab[0], lab[1] and the rest can
  // be read.
  if (lab.size() < 3) return false;
  const auto letter = [](char c) { return c >= 'A' && c <= 'Z'; };
  if (!letter(lab[0]) || !letter(lab[1])) return false;
  const double digits = text::TextToNumber(lab.substr(2));
  return digits >= 1.0 && digits <= 999.0;
}

// Compares the raw characters, not the values, so fields that differ only in their padding are
// reported too. The index record is n + 1 because the header takes the first.
void CheckAgainstEntry(VerifyReport& report, const EntryValues& e, const SampleValues& s) {
  const long long n = s.Number;
  const struct {
    const Field& in_entry;
    const Field& in_record;
  } pairs[] = {{IndexEntryLayout::LabNumber, SampleRecordLayout::LabNumber},
               {IndexEntryLayout::Tube, SampleRecordLayout::Tube}};
  for (const auto& p : pairs) {
    const std::string_view a = Take(e.Raw, p.in_entry);
    const std::string_view b = Take(s.Raw, p.in_record);
    if (a != b)
      Add(report, kIndexFileName, n + 1, n, std::string(p.in_entry.Name),
          "The index holds " + Quoted(a) + ", CLTR.DAT record " + std::to_string(n) + " " +
              Quoted(b) + ".");
  }
}

// What a tube's record holds in its 16 boundary fields, made once per run.
struct TubeTexts {
  std::size_t Reported = 0;
  std::vector<std::string> Bounds;  // 16 texts
  std::string ZeroPercent;          // the percentage of a class not reported
};

// Bounds is filled up to ClassCount, with the text of 0 past the reported classes, so that
// CheckClasses can look up each class by j - 1.
TubeTexts MakeTubeTexts(int tube) {
  TubeTexts t;
  const std::vector<float> bounds = ReportedBoundaries(tube);
  t.Reported = bounds.size();
  t.ZeroPercent = PercentText(0.0f);
  for (std::size_t j = 1; j <= SampleRecordLayout::ClassCount; ++j)
    t.Bounds.push_back(BoundaryText(j <= bounds.size() ? bounds[j - 1] : 0.0f));
  return t;
}

// s.TubeDia must hold a value, and `texts_of_tube` must be made for that diameter.
void CheckClasses(VerifyReport& report, const SampleValues& s, const TubeTexts& texts_of_tube) {
  const long long n = s.Number;
  const std::size_t reported_classes = texts_of_tube.Reported;
  const std::string tube = std::to_string(*s.TubeDia) + " micron tube";
  for (std::size_t j = 1; j <= SampleRecordLayout::ClassCount; ++j) {
    const ClassField b = ClassEntryField(j, ClassEntryLayout::Boundary);
    const ClassField p = ClassEntryField(j, ClassEntryLayout::Percent);
    const bool reported = j <= reported_classes;
    const std::string& want = texts_of_tube.Bounds[j - 1];
    const std::string_view got = Take(s.Raw, b);
    if (got != want)
      Add(report, kRecordFileName, n, n, b.Name(),
          Quoted(got) + " is not the " + tube + "'s " + Quoted(want) + ".");
    // Only classes past the reported ones have a fixed percentage to compare with. Those of
    // reported classes are judged by their reading as a whole, below.
    if (!reported && Take(s.Raw, p) != texts_of_tube.ZeroPercent)
      Add(report, kRecordFileName, n, n, p.Name(),
          Quoted(Take(s.Raw, p)) + " lies beyond the " + tube + "'s classes, which hold 0.");
  }

  // The reading of the percentages names what a cut exponent form explains;
  // a sum that none explains is named here.
  const std::optional<PercentReading>& r = s.Percentages;
  if (r && r->Result == PercentReading::Outcome::NoReading && r->Either.empty())
    Add(report, kRecordFileName, n, n, std::string(kClassPercentagesField), SumProblemText(*r));
}

}  // namespace

std::size_t VerifyReport::Errors() const {
  return static_cast<std::size_t>(
      std::count_if(Problems.begin(), Problems.end(),
                    [](const Problem& p) { return p.Severity == Level::Error; }));
}

// Whatever is not an Error counts as a warning here, so a new level would be counted too.
std::size_t VerifyReport::Warnings() const { return Problems.size() - Errors(); }

VerifyReport VerifyArchive(ports::FileSystem& files) {
  VerifyReport report;
  ArchiveReader reader(files);
  report.Exists = reader.Exists();
  report.Problems = reader.Problems();
  std::unordered_map<std::string, long long> first_with;  // lab number -> sample
  std::unordered_map<int, TubeTexts> tube_texts;          // by diameter
  for (const state::Tube& t : state::Tubes) {
    const int d = static_cast<int>(t.Diameter);
    tube_texts.emplace(d, MakeTubeTexts(d));
  }
  for (long long n = 1; n <= reader.Count(); ++n) {
    const EntryValues e = reader.Entry(n);
    const SampleValues s = reader.Sample(n);
    ++report.Samples;
    report.Problems.insert(report.Problems.end(), e.Problems.begin(), e.Problems.end());
    report.Problems.insert(report.Problems.end(), s.Problems.begin(), s.Problems.end());
    // A record of nothing but zero bytes that already has a problem is not checked further, since
    // each comparison would report the same cause again. It still counts in Samples.
    if (!e.Problems.empty() && e.Raw == std::string(e.Raw.size(), '\0')) continue;
    if (!s.Problems.empty() && s.Raw == std::string(s.Raw.size(), '\0')) continue;
    CheckAgainstEntry(report, e, s);
    if (!s.LabNumber.empty() && !LabNumberAccepted(s.LabNumber))
      Add(report, kRecordFileName, n, n, std::string(SampleRecordLayout::LabNumber.Name),
          Quoted(s.LabNumber) + " is not a lab number (two letters, then 1 to 999).");
    // at() throws for a diameter that is not in state::Tubes, the table the map was filled from.
    if (s.TubeDia) CheckClasses(report, s, tube_texts.at(*s.TubeDia));
    // Without this, the second entry with an empty lab number would be named as a repeat of the
    // first.
    if (e.LabNumber.empty()) continue;
    // try_emplace keeps the first sample: a lab number at samples 2, 5 and 9 gives two warnings,
    // and both name sample 2.
    const auto [it, fresh] = first_with.try_emplace(e.LabNumber, n);
    if (!fresh)
      Add(report, kIndexFileName, n + 1, n, std::string(IndexEntryLayout::LabNumber.Name),
          "Lab number " + Quoted(e.LabNumber) + " was also given to sample " +
              std::to_string(it->second) + ".",
          Level::Warning);
  }
  return report;
}

}  // namespace archive
