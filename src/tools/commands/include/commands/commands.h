// The program's command line: with no argument it is the bench program;
// `granulog SUBCOMMAND ARGS...` runs one of the tools below it. A tool
// never writes the archive; it prints its result on standard output,
// reports as "granulog: ..." on standard error and exits with one of the
// statuses below.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace commands {

inline constexpr int kAllWell = 0;  // all well
inline constexpr int kProblem = 1;  // a problem found, or an input failed
inline constexpr int kUsage = 2;    // the command line is wrong

using Args = std::vector<std::string>;

// One subcommand: `granulog Name args...`. Run gets the arguments after the
// name; given "--help" alone it prints its own usage on stdout and returns 0.
struct Command {
  std::string_view Name;
  std::string_view Summary;  // one line for `granulog --help`
  int (*Run)(const Args& args);
};

// Every subcommand, in the order `granulog --help` lists them.
const std::vector<Command>& AllCommands();
const Command* FindCommand(std::string_view name);

// Handles a command line with at least one argument: the top-level options
// (-h, --help, --version), `help [SUBCOMMAND]` and the subcommands. Returns
// the exit status: kProblem, when it would have been 0, if what was printed
// could not be written to standard output ("granulog: standard output: ...").
int RunCommandLine(const Args& args);

// The top-level usage text.
std::string Usage();

}  // namespace commands
