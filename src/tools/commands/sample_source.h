// What the statistics and plot tools read: a SOURCE named on the command
// line, turned into distributions and titles. A SOURCE is a file: a capture
// file (it begins with the start character; analysed for the tube given,
// as the bench program would), an export of the archive (CSV or JSON lines,
// every sample in it), else a class table (lower_um,upper_um,amount, or a
// plain table of two or three columns). A SOURCE that names no file and reads
// as an archive number (1, 2, ...) or a lab number (AB123, the latest) is
// that sample of the archive in folder, from its archived class table
// (selection::Classify).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plot/plot.h"
#include "statistics/distribution.h"

namespace commands {

// A sample read from a SOURCE, with the name the tools give it: the SOURCE
// itself, or for a sample of an export "SOURCE: AB123 (sample 1)".
struct SourceSample {
  std::string Source;
  plot::Sample Sample;
};

struct SourceSamples {
  std::vector<SourceSample> Samples;
  bool Problem = false;  // something was reported on stderr
};

// Reads SOURCE; reports every problem on stderr as
// "granulog: SOURCE:LINE: ..." and sets Problem. A capture file, a class
// table and an archived sample give one sample or none; an export (the wide
// or the long CSV, the JSON lines) gives each of its samples that reads
// whole. An archived sample is given even when the archive has problems
// elsewhere (each reported).
SourceSamples LoadSamples(const std::string& source, statistics::Basis basis,
                          std::optional<float> tube, const std::string& folder = ".");

// The whole of a file; on failure reports it and returns nothing.
std::optional<std::string> ReadWholeFile(const std::string& path);

}  // namespace commands
