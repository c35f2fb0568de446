// Samples for the archive tests, written by the program's own writer.
#pragma once

#include <string>
#include <vector>

#include "archive/writer.h"
#include "state/run_state.h"

namespace archive_test {

struct Written {
  state::SampleInfo Sample;
  state::DateStamp Stamp;
  state::ResultTable Table{};
};

// Sample k (from 1) of a small archive: alternating tubes, the month and
// day from k, percentages that sum to 100 over the tube's classes.
Written MakeSample(int k);

// Index and record file of samples 1..n as the writer makes them.
struct Files {
  std::string Index;
  std::string Records;
};
Files MakeArchive(int n);

// The record of sample k with `bytes` placed at `offset`.
std::string RecordWith(int k, std::size_t offset, const std::string& bytes);

// The volume percentages of a 200 um sample whose classes 3, 4 and 14
// (rows 1, 2 and 12) are below 0.1 %, in exponent form: 4.6213947E-05,
// 2.3579432E-08 and 4.8285637E-02; no other row's text looks like the
// front of an exponent form.
extern const std::vector<float> kTinyClasses;
// Those of the demo capture changed to have the same three classes below
// 0.1 % (support::TinyClassesCapture): rows 3, 4 and 11 hold 3.45, 6.64 and
// 7.31, which could be such fronts too.
extern const std::vector<float> kTinyCaptureClasses;

// Sample k (odd: the 200 um tube) with the given percentages in its rows.
Written WithPercentages(int k, const std::vector<float>& percentages);
// Its record as the writer before the mend stored it: each percentage in
// exponent form kept as the front of that form ("4.62" for 4.6213947E-05).
std::string OldRuleRecord(const Written& w);
// The record of sample k with the percentage texts of rows 1, 2, ... set.
std::string RecordWithPercentTexts(int k, const std::vector<std::string>& texts);
// An index for the records (each 254 bytes) with lab numbers AB1, AB2, ...
// and the tube each record holds.
Files ArchiveOf(const std::vector<std::string>& records);

}  // namespace archive_test
