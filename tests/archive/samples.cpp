/*
 * Builds archive bytes in memory for the tests. MakeSample derives a sample's inputs from k alone,
 * so a test can build them again to compare; the record builders pass them through the program's
 * own writer and then overwrite chosen fields.
 */
#include "samples.h"

#include "archive/layout.h"

namespace archive_test {

Written MakeSample(int k) {
  Written w;
  state::SampleInfo& s = w.Sample;
  const bool small = k % 2 == 0;
  s.Operator = "OPERATOR NUMBER " + std::to_string(k) + " LONG";  // cut to 16
  s.RequestedBy = "SEDIMENT GROUP";
  s.CruiseId = "CR-2001-0" + std::to_string(k % 10);
  s.ProjectId = k % 3 == 0 ? "" : "SHELF MUD";
  s.SampleId = "CORE " + std::to_string(k) + " \x82T\x90";  // CP437 letters
  s.LabLetters = "AB";
  s.LabDigits = std::to_string(k);
  s.TubeDia = small ? 30.0f : 200.0f;
  // For k = 2 this is hour 02, month 2, day 03. The day stays within 01 to 28, so it is valid in
  // every month.
  w.Stamp = {k % 24 < 10 ? "0" + std::to_string(k % 24) : std::to_string(k % 24),
             "05",
             "09",
             static_cast<float>(1 + (k - 1) % 12),
             k % 28 + 1 < 10 ? "0" + std::to_string(k % 28 + 1) : std::to_string(k % 28 + 1),
             "2001"};
  const int first = small ? 6 : 14;  // TaBounds index of class 3's lower boundary
  const int classes = small ? 14 : 12;
  for (int j = 1; j <= classes; ++j) {
    // Class 1 takes the remainder so that the sum is exactly 100: 21.625 with 12 classes, 7.375
    // with 14. Eighths are exact in a float.
    const float pct = j == 1 ? 100.0f - 7.125f * static_cast<float>(classes - 1) : 7.125f;
    w.Table[static_cast<std::size_t>(j)] = {
        state::TaBounds[static_cast<std::size_t>(first + j - 1)], pct};
  }
  return w;
}

Files MakeArchive(int n) {
  Files f;
  f.Index = archive::IndexHeader(n, "");
  for (int k = 1; k <= n; ++k) {
    const Written w = MakeSample(k);
    f.Index += archive::IndexEntry(w.Sample);
    f.Records += archive::SampleRecord(w.Sample, w.Stamp, w.Table);
  }
  return f;
}

// The record keeps its length only while offset plus bytes stays inside it.
std::string RecordWith(int k, std::size_t offset, const std::string& bytes) {
  const Written w = MakeSample(k);
  std::string r = archive::SampleRecord(w.Sample, w.Stamp, w.Table);
  r.replace(offset, bytes.size(), bytes);
  return r;
}

const std::vector<float> kTinyClasses = {4.6213947e-05f, 2.3579432e-08f, 0.5f,       3.5f,
                                         10.075584f,     13.569107f,     15.500083f, 16.19253f,
                                         15.068571f,     12.126516f,     13.419277f, 0.048285637f};

// Differs from kTinyClasses in classes 3, 4 and 11 only; their sum is 17.42 in both.
const std::vector<float> kTinyCaptureClasses = {
    4.6213947e-05f, 2.3579432e-08f, 3.4591575f, 6.6431637f, 10.075584f, 13.569107f,
    15.500083f,     16.19253f,      15.068571f, 12.126516f, 7.3169456f, 0.048285637f};

// Rows beyond the list keep MakeSample's percentages, so twelve values need an odd k: an even one
// would leave 7.125 in classes 13 and 14.
Written WithPercentages(int k, const std::vector<float>& percentages) {
  Written w = MakeSample(k);
  for (std::size_t j = 0; j < percentages.size(); ++j) w.Table[j + 1].VolumePct = percentages[j];
  return w;
}

std::string OldRuleRecord(const Written& w) {
  std::string r = archive::SampleRecord(w.Sample, w.Stamp, w.Table);
  for (std::size_t j = 1; j <= archive::SampleRecordLayout::ClassCount; ++j)
    archive::Put(r, archive::ClassEntryField(j, archive::ClassEntryLayout::Percent),
                 archive::OldRulePercentText(w.Table[j].VolumePct));
  return r;
}

std::string RecordWithPercentTexts(int k, const std::vector<std::string>& texts) {
  const Written w = MakeSample(k);
  std::string r = archive::SampleRecord(w.Sample, w.Stamp, w.Table);
  for (std::size_t j = 1; j <= texts.size(); ++j)
    archive::Put(r, archive::ClassEntryField(j, archive::ClassEntryLayout::Percent), texts[j - 1]);
  return r;
}

Files ArchiveOf(const std::vector<std::string>& records) {
  Files f;
  f.Index = archive::IndexHeader(static_cast<long long>(records.size()), "");
  for (const std::string& r : records) {
    // Lab number and tube are copied from the record, so damage there reaches the entry too.
    f.Index += r.substr(6, 5) + "O" + r.substr(11, 3);
    f.Records += r;
  }
  return f;
}

}  // namespace archive_test
