/*
 * Routes a command line to its subcommand and settles the exit status. RunCommandLine calls
 * Dispatch, which answers the top-level options itself and otherwise looks the first word up in
 * the command table. The result, or the failure status left by an exception, then passes through
 * CheckStandardOutput. Usage lists the same table, so a new entry appears in the help by itself.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "command_functions.h"
#include "commands/commands.h"

namespace commands {

namespace {

constexpr const char* kVersion = "granulog " GRANULOG_VERSION;

int UnknownArgument(const std::string& arg) {
  std::fprintf(stderr,
               "granulog: unknown argument '%s'\n"
               "Try 'granulog --help' for more information.\n",
               arg.c_str());
  return kUsage;
}

}  // namespace

std::string Usage() {
  std::string text =
      "usage: granulog\n"
      "       granulog SUBCOMMAND [OPTIONS...]\n"
      "       granulog -h | --help | --version\n"
      "\n"
      "With no argument GRANULOG is the bench program: the options are asked at\n"
      "start-up, and the files MSII.DAT, MS_LABEL.DAT, CLTR.NDX and CLTR.DAT are\n"
      "those of the current folder.\n"
      "\n"
      "Subcommands (granulog help SUBCOMMAND for each one's options):\n";
  for (const Command& c : AllCommands()) {
    std::string line = "  " + std::string(c.Name);
    // Pads the name so that the summaries line up: "  list" has 6 characters and gets 8 spaces. A
    // name over 12 characters would be cut.
    line.resize(14, ' ');
    text += line + std::string(c.Summary) + "\n";
  }
  text +=
      "\n"
      "Configuration files (each overrides the one before; the environment\n"
      "overrides both; granulog settings shows the result):\n"
      "  /etc/granulog.conf\n"
      "  ~/.config/granulog/granulog.conf ($XDG_CONFIG_HOME/granulog/granulog.conf)\n"
      "\n"
      "Environment (and the key of the configuration files):\n"
      "  GRANULOG_COM1, GRANULOG_COM2  com1, com2: serial devices of COM1 and COM2\n"
      "                                (default /dev/ttyS0, /dev/ttyS1)\n"
      "  GRANULOG_PRINTER              printer: a file or device that receives the\n"
      "                                printer's bytes, lp, or lp:QUEUE (default auto:\n"
      "                                lp when installed, else LPT1.PRN in the folder)\n"
      "  GRANULOG_RAW_STORE            raw_store: on or off (default on)\n"
      "  GRANULOG_LIMS_FOLDER          lims_folder: where each saved sample is also\n"
      "                                dropped as a LIMS file (default none)\n"
      "\n"
      "A setting that cannot be used is named on stderr and the bench program does\n"
      "not start (exit status 2).\n";
  return text;
}

int RunHelp(const Args& args) {
  if (args.empty() || (args.size() == 1 && (args[0] == "--help" || args[0] == "-h"))) {
    std::fputs(Usage().c_str(), stdout);
    return kAllWell;
  }
  if (args.size() > 1) {
    std::fputs("granulog: help takes one subcommand\n", stderr);
    return kUsage;
  }
  const Command* c = FindCommand(args[0]);
  if (c == nullptr) {
    std::fprintf(stderr, "granulog: no subcommand '%s'\n", args[0].c_str());
    return kUsage;
  }
  // The tool prints its own help, so its option texts exist in one place. For "help help" this
  // calls RunHelp again, which ends in the first branch above.
  return c->Run({"--help"});
}

namespace {

int Dispatch(const Args& args) {
  // Needs at least one argument: at() throws on an empty list, which RunCommandLine would report
  // as a failure.
  const std::string& first = args.at(0);
  if (first == "-h" || first == "--help") {
    if (args.size() > 1) return UnknownArgument(args[1]);
    std::fputs(Usage().c_str(), stdout);
    return kAllWell;
  }
  if (first == "--version") {
    if (args.size() > 1) return UnknownArgument(args[1]);
    std::printf("%s\n", kVersion);
    return kAllWell;
  }
  const Command* c = FindCommand(first);
  if (c == nullptr) return UnknownArgument(first);
  return c->Run(Args(args.begin() + 1, args.end()));
}

// Whatever a tool printed must have reached standard output: a full disk
// or a closed device turns its status into a failure, reported once here.
int CheckStandardOutput(int status) {
  // A write that failed before (stdio then drops what it held) may have
  // left its reason in errno; only a reason that a write gives is taken.
  const int before = errno;
  // A successful call does not reset errno, so it is cleared to keep an older value from passing
  // for the flush's reason.
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  int err = flushed ? 0 : errno;
  // Both tests are needed: the error flag stays set after an earlier failed write, even when the
  // last flush has nothing left to write and succeeds.
  if (flushed && !std::ferror(stdout)) return status;
  if (err == 0 &&
      (before == ENOSPC || before == EDQUOT || before == EFBIG || before == EIO || before == EPIPE))
    err = before;
  std::fprintf(stderr, "granulog: standard output: %s\n",
               err != 0 ? std::strerror(err) : "cannot be written");
  // A tool that had already failed keeps its own status; only success is turned into kProblem.
  return status == kAllWell ? kProblem : status;
}

}  // namespace

int RunCommandLine(const Args& args) {
  // Starts as a failure, so that an exception out of Dispatch leaves the right status behind.
  int status = kProblem;
  try {
    status = Dispatch(args);
  } catch (const std::exception& e) {
    // A tool's failure that it did not report itself still ends it in order.
    std::fprintf(stderr, "granulog: %s\n", e.what());
  } catch (...) {
    std::fputs("granulog: internal error\n", stderr);
  }
  return CheckStandardOutput(status);
}

}  // namespace commands
