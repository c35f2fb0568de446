// granulog log verify [--folder DIR]: checks the chain of the event log.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>
#include <iostream>

#include "command_functions.h"
#include "eventlog/chain.h"
#include "eventlog/event_log.h"
#include "trail/disk.h"

namespace commands {
namespace {

int Verify(const std::string& folder) {
  trail::PosixDisk disk;
  eventlog::ChainReport report;
  try {
    report = eventlog::VerifyLogFile(disk, folder);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "granulog: %s\n", e.what());
    return kProblem;
  }
  const std::string path = eventlog::LogPath(folder);
  if (!report.Intact()) {
    for (const eventlog::ChainBreak& b : report.Breaks)
      std::printf("%s: line %ld: %s\n", path.c_str(), b.Line, b.What.c_str());
    // Lines cut off by a crash are still named (exit 1), but the rest holds.
    if (report.OnlyCutOff())
      std::printf("%s: %ld %s, chain intact past the %s cut off\n", path.c_str(), report.Lines,
                  report.Lines == 1 ? "line" : "lines",
                  report.Breaks.size() == 1 ? "line" : "lines");
    return kProblem;
  }
  std::printf("%s: %ld %s, chain intact\n", path.c_str(), report.Lines,
              report.Lines == 1 ? "line" : "lines");
  return kAllWell;
}

}  // namespace

int RunLog(const Args& args) {
  CLI::App app{"The event log GRANULOG.LOG beside the archive.", "granulog log"};
  app.require_subcommand(1);
  std::string folder = ".";
  CLI::App* verify =
      app.add_subcommand("verify", "check the chain of GRANULOG.LOG, naming the first broken line");
  verify->footer(
      "Each line must carry its own number (seq=) and the digest of the line before it\n"
      "(prev=). A line cut off by a crash, which the next run chained past, is named and\n"
      "the check goes on after it. Exit status: 0 the chain is whole, 1 it is broken or the\n"
      "log cannot be read.");
  verify->add_option("--folder", folder, "the archive's folder (default: the current one)")
      ->type_name("DIR");
  try {
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e, std::cout, std::cerr);
    std::fprintf(stderr, "granulog: log: %s\nTry 'granulog log --help'.\n", e.what());
    return kUsage;
  }
  return Verify(folder);
}

}  // namespace commands
