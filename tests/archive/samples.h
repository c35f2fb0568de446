// Samples for the archive tests, written by the program's own writer.
#pragma once

#include <string>

#include "results/archive.h"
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

}  // namespace archive_test
