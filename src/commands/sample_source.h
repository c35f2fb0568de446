// What the statistics and plot tools read: a SOURCE named on the command
// line, turned into a distribution and a title. Today a SOURCE is a CSV
// file of classes (lower_um,upper_um,amount).
#pragma once

#include <optional>
#include <string>

#include "plot/plot.h"
#include "statistics/distribution.h"

namespace commands {

// Reads SOURCE; on failure reports every problem on stderr as
// "granulog: SOURCE:LINE: ..." and returns nothing.
std::optional<plot::Sample> LoadSample(const std::string& source, statistics::Basis basis,
                                       std::optional<float> tube);

// The whole of a file; on failure reports it and returns nothing.
std::optional<std::string> ReadWholeFile(const std::string& path);

}  // namespace commands
