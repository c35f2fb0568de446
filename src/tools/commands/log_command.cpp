// granulog log verify|head [--folder DIR] [--key FILE]: checks the chain of
// the event log, or prints its head (the chain value after its last line)
// to keep elsewhere.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>
#include <iostream>

#include "command_functions.h"
#include "eventlog/chain.h"
#include "eventlog/event_log.h"
#include "platform/platform.h"
#include "ports/files.h"
#include "trail/digest.h"
#include "trail_key_option.h"

namespace commands {
namespace {

const char* Lines(long n) { return n == 1 ? "line" : "lines"; }

// Both subcommands check the log through here. Nothing is returned when the check threw, with the
// reason already on stderr; a broken chain is still a report, for the caller to judge.
std::optional<eventlog::ChainReport> Check(const std::string& folder,
                                           const eventlog::ChainOptions& options) {
  platform::Files disk;
  try {
    return eventlog::VerifyLogFile(disk, folder, options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "granulog: %s\n", e.what());
    return std::nullopt;
  }
}

// The lines named and what the check found of the head given.
int Verify(const std::string& folder, const eventlog::ChainOptions& options) {
  const std::optional<eventlog::ChainReport> checked = Check(folder, options);
  if (!checked) return kProblem;
  const eventlog::ChainReport& report = *checked;
  const std::string path = eventlog::LogPath(folder);
  const char* kind = options.Key != nullptr ? "keyed chain" : "chain";
  int status = kAllWell;
  if (!report.Intact()) {
    for (const eventlog::ChainBreak& b : report.Breaks)
      std::printf("%s: line %ld: %s\n", path.c_str(), b.Line, b.What.c_str());
    // Cut-off lines beyond those in Breaks come as a count alone: 3 of them print as "3 more lines
    // cut off, not named".
    if (report.MoreBreaks > 0)
      std::printf("%s: %ld more %s cut off, not named\n", path.c_str(), report.MoreBreaks,
                  Lines(report.MoreBreaks));
    // Lines cut off by a crash are still named (exit 1), but the rest holds.
    if (report.OnlyCutOff())
      std::printf("%s: %ld %s, %s intact past the %s cut off\n", path.c_str(), report.Lines,
                  Lines(report.Lines), kind,
                  report.Breaks.size() + report.MoreBreaks == 1 ? "line" : "lines");
    // This holds too for a log with nothing worse than cut-off lines, though the message above
    // calls the rest of its chain intact.
    status = kProblem;
  } else {
    std::printf("%s: %ld %s, %s intact\n", path.c_str(), report.Lines, Lines(report.Lines), kind);
  }
  if (options.Key != nullptr && report.FirstKeyed > 1)
    std::printf(
        "%s: lines 1 to %ld were written before the key; each is held by the keyed line "
        "after it\n",
        path.c_str(), report.FirstKeyed - 1);
  // A head is judged only on a chain that holds, save for cut-off lines; on a broken one the
  // status is already kProblem and nothing is said of the head.
  if (options.Head && (report.Intact() || report.OnlyCutOff())) {
    if (report.HeadLine == report.Lines) {
      std::printf("%s: the head given is that of line %ld, the last\n", path.c_str(),
                  report.HeadLine);
    } else if (report.HeadLine > 0) {
      const long after = report.Lines - report.HeadLine;
      std::printf("%s: the head given is that of line %ld; %ld %s written after it\n", path.c_str(),
                  report.HeadLine, after, after == 1 ? "line was" : "lines were");
    } else {
      std::printf(
          "%s: the head given is that of no line: lines were removed from the end, or "
          "changed\n",
          path.c_str());
      // The status changes even when the chain itself is intact, since lines taken off the end
      // leave a shorter chain that still holds; only a head kept elsewhere shows the loss.
      status = kProblem;
    }
  }
  return status;
}

int Head(const std::string& folder, const eventlog::ChainOptions& options) {
  const std::optional<eventlog::ChainReport> checked = Check(folder, options);
  if (!checked) return kProblem;
  const std::string path = eventlog::LogPath(folder);
  // Cut-off lines alone do not keep a head from being given, but another break does: a head taken
  // from a broken chain would vouch for lines that do not hold.
  if (!checked->Intact() && !checked->OnlyCutOff()) {
    std::fprintf(stderr,
                 "granulog: %s: the chain is broken at line %ld (granulog log verify names it); "
                 "no head is given for it\n",
                 path.c_str(), checked->BrokenLine);
    return kProblem;
  }
  if (checked->Head.empty()) {
    std::fprintf(stderr, "granulog: %s: the log is empty\n", path.c_str());
    return kProblem;
  }
  std::printf("%s\n", checked->Head.c_str());
  return kAllWell;
}

}  // namespace

int RunLog(const Args& args) {
  CLI::App app{"The event log GRANULOG.LOG beside the archive.", "granulog log"};
  app.require_subcommand(1);
  std::string folder = ".";
  std::string key_file;
  std::string head;
  CLI::App* verify =
      app.add_subcommand("verify", "check the chain of GRANULOG.LOG, naming the first broken line");
  verify->footer(
      "Each line must carry its own number (seq=) and the digest of the line before it\n"
      "(prev=), or with the trail's key its keyed digest (mac=). A line cut off by a crash,\n"
      "which the next run chained past, is named and the check goes on after it. --head\n"
      "checks a head kept elsewhere (granulog log head) against the log. Exit status: 0 the\n"
      "chain is whole, 1 it is broken, the head is no line's, or the log cannot be read.");
  CLI::App* show_head = app.add_subcommand(
      "head", "print the chain value after the last line of GRANULOG.LOG, to keep elsewhere");
  for (CLI::App* sub : {verify, show_head}) {
    sub->add_option("--folder", folder, "the archive's folder (default: the current one)")
        ->type_name("DIR");
    sub->add_option("--key", key_file,
                    "the trail's key file (default: the trail_key setting, if any)")
        ->type_name("FILE");
  }
  verify->add_option("--head", head, "a head printed by granulog log head before")
      ->type_name("VALUE")
      ->check([](const std::string& v) {
        return trail::IsDigestHex(v) ? std::string() : std::string("not 64 lower-case hex digits");
      });
  try {
    // CLI11 takes a vector of arguments from its back, so they go in reversed: verify --folder D
    // is passed as D, --folder, verify.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    // A call for help arrives as a ParseError with exit code 0; it is printed as help and is no
    // usage error.
    if (e.get_exit_code() == 0) return app.exit(e, std::cout, std::cerr);
    std::fprintf(stderr, "granulog: log: %s\nTry 'granulog log --help'.\n", e.what());
    return kUsage;
  }
  std::optional<std::string> key;
  if (!LoadTrailKey(key_file, key)) return kProblem;
  eventlog::ChainOptions options;
  // options keeps a pointer into key, so key must live until Head() or Verify() has returned.
  options.Key = key ? &*key : nullptr;
  if (!head.empty()) options.Head = head;
  // Exactly one subcommand is required above, so when it was not head it was verify.
  return show_head->parsed() ? Head(folder, options) : Verify(folder, options);
}

}  // namespace commands
