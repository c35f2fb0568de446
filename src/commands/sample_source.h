// What the statistics and plot tools read: a SOURCE named on the command
// line, turned into a distribution and a title. A SOURCE is a file: a capture
// file (it begins with the start character; analysed for the tube given,
// as the bench program would), else a CSV file of classes
// (lower_um,upper_um,amount). A SOURCE that names no file and reads as an
// archive number (1, 2, ...) or a lab number (AB123) is that sample of the
// archive in folder, from its archived class table.
#pragma once

#include <optional>
#include <string>

#include "plot/plot.h"
#include "statistics/distribution.h"

namespace commands {

// Reads SOURCE; on failure reports every problem on stderr as
// "granulog: SOURCE:LINE: ..." and returns nothing. An archived sample is
// given even when the archive has problems elsewhere (each reported); then
// *archive_problem is set.
std::optional<plot::Sample> LoadSample(const std::string& source, statistics::Basis basis,
                                       std::optional<float> tube, const std::string& folder = ".",
                                       bool* archive_problem = nullptr);

// The whole of a file; on failure reports it and returns nothing.
std::optional<std::string> ReadWholeFile(const std::string& path);

}  // namespace commands
