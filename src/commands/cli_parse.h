// Option parsing shared by the tools (CLI11).
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "commands/commands.h"

namespace commands {

// Parses args into app. nullopt when the tool should go on; otherwise the
// exit status: 0 after printing the help (--help), kUsage after reporting a
// wrong command line on stderr.
std::optional<int> Parse(CLI::App& app, const Args& args);

// Reports a wrong command line of the tool ("granulog: ...", then where to
// find its usage) and returns kUsage.
int UsageError(const CLI::App& app, const std::string& what);

}  // namespace commands
