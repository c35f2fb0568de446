// Option parsing shared by the tools: CLI11 with this program's statuses
// and "granulog: ..." messages.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "commands/commands.h"

namespace commands {

// Parses args into app. Returns nothing when the tool should go on, or the
// status to exit with: 0 after printing the usage (--help), kUsage after a
// message on stderr.
std::optional<int> ParseOptions(CLI::App& app, const Args& args);

// Checks a --tube value: one of the diameters of the tube table.
std::string CheckTube(const std::string& text);

// Reports a wrong command line of the tool ("granulog: TOOL: what", then
// where its usage is) and returns kUsage.
int UsageError(const CLI::App& app, const std::string& what);

}  // namespace commands
