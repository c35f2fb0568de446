// granulog verify [--folder DIR] [--trail [--key FILE]]: checks the archive
// of a folder against its own rules and lists every problem with its file,
// record and field; with --trail, holds the raw store's manifest and the
// event log against it as well.
#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <system_error>

#include "archive/verify.h"
#include "cli_options.h"
#include "command_functions.h"
#include "platform/platform.h"
#include "ports/files.h"
#include "text/cp437.h"
#include "trail/line_format.h"
#include "trail_key_option.h"
#include "trailcheck/trail_check.h"

namespace commands {
namespace {

constexpr const char* kAbout =
    "Checks the archive (CLTR.NDX, CLTR.DAT) of the current folder, or of --folder DIR,\n"
    "and lists every problem with its file, record and field: the sample count\n"
    "against the lengths of both files, each index entry against its record, texts,\n"
    "dates and times that do not read, class boundaries that are not the tube's, and\n"
    "volume percentages that do not add up to 100 within the digits the archive\n"
    "keeps. A percentage that an older writer stored as the front of its exponent\n"
    "form (\"5.46\" for .05465209) is read as below 0.1 % when that is the one reading\n"
    "that adds up to 100: a warning naming the classes; no such reading, or more\n"
    "than one, is a problem. A lab number given to more than one sample is a\n"
    "warning. With --trail, the archive's trail as well: every saved sample has its\n"
    "tie in RAW/MANIFEST.TXT and its sample-saved line in GRANULOG.LOG under its lab\n"
    "number, naming one record; every tie and save line names a sample the archive\n"
    "holds; every tie's record is in RAW and still gives its digest; both chains hold\n"
    "(keyed with the trail's key: --key FILE, else the trail_key setting). Never\n"
    "writes.\n"
    "Exit status: 0 when no problem was found (warnings alone do not count), 1 when\n"
    "one was or the archive cannot be read, 2 on a usage error.";

// Only 1 takes the singular, so a count of zero reads "0 problems".
std::string Plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The trail's problems, and the end of the summary line that tells of it;
// nullopt when a file of the trail cannot be read (said on stderr).
std::optional<std::string> CheckTrail(const std::string& folder, ports::FileSystem& files,
                                      const std::string* key, bool& clean) {
  // Made without a folder, unlike `files`, because the check is handed `folder` itself; the
  // archive is still read through `files`.
  platform::Files disk;
  trailcheck::TrailReport report;
  try {
    archive::ArchiveReader archive(files);
    report = trailcheck::CheckTrail(disk, archive, folder, key);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "granulog: verify: %s\n", e.what());
    return std::nullopt;
  }
  // With neither file present the trail counts as a problem, not as a failed read: a summary is
  // still returned, so the caller prints its line, and `clean` turns the exit status to 1. One
  // file alone goes on to the full report.
  if (!report.ManifestFound && !report.LogFound) {
    std::printf("problem: no trail (RAW/MANIFEST.TXT, GRANULOG.LOG) in %s\n",
                trail::ShownText(folder).c_str());
    clean = false;
    return "trail: none";
  }
  for (const std::string& p : report.Problems) std::printf("problem: %s\n", p.c_str());
  if (report.MoreProblems > 0)
    std::printf("problem: %ld more trail problems, not named\n", report.MoreProblems);
  // Set before the summary is put together, since its last part is chosen by `clean`.
  clean = report.Clean();
  std::string summary = "trail: ";
  const auto n = [](long v) { return static_cast<std::size_t>(v); };
  if (report.ManifestFound)
    summary += Plural(n(report.Ties), "tie", "ties") + " in RAW/MANIFEST.TXT, ";
  else
    summary += "no RAW/MANIFEST.TXT (the raw store is off), ";
  if (report.LogFound)
    summary += Plural(n(report.Saves), "save", "saves") + " in GRANULOG.LOG, ";
  else
    summary += "no GRANULOG.LOG, ";
  // A count of 1 reads "sample 1 saved before it was kept", a count of 7 "samples 1 to 7 saved
  // before it was kept".
  if (report.BeforeTrail > 0)
    summary += (report.BeforeTrail == 1 ? std::string("sample 1")
                                        : "samples 1 to " + std::to_string(report.BeforeTrail)) +
               " saved before it was kept, ";
  // "keyed" is added only when a key was handed in. The problem count takes in those not named: 20
  // listed and 5 more read "25 problems".
  if (clean)
    summary += std::string(key != nullptr ? "keyed " : "") + "chains intact, no problems";
  else
    summary += Plural(n(static_cast<long>(report.Problems.size()) + report.MoreProblems), "problem",
                      "problems");
  return summary;
}

}  // namespace

// Runs in a fixed order: options, folder, key, archive, trail. Findings and the summary go to
// stdout, while reasons for not being able to check go to stderr and end the run at once.
int RunVerify(const Args& args) {
  CLI::App app(kAbout, "granulog verify");
  std::string folder = ".";
  bool trail_too = false;
  std::string key_file;
  app.add_option("--folder", folder,
                 "the folder that holds the archive (default: the current one)");
  CLI::Option* trail_flag = app.add_flag(
      "--trail", trail_too, "hold the raw store's manifest and the event log against the archive");
  // needs() makes --key without --trail a usage error, so a key that would have no effect is not
  // passed over in silence.
  app.add_option("--key", key_file, "the trail's key file (default: the trail_key setting, if any)")
      ->type_name("FILE")
      ->needs(trail_flag);
  if (std::optional<int> status = ParseOptions(app, args)) return *status;

  struct stat st {};
  const bool found = ::stat(folder.c_str(), &st) == 0;
  if (!found || !S_ISDIR(st.st_mode)) {
    // errno tells something only when stat failed; a path that exists but is no folder needs its
    // own words.
    const char* why = found ? "not a folder" : std::strerror(errno);
    std::fprintf(stderr, "granulog: verify: %s: %s\n", folder.c_str(), why);
    return kProblem;
  }
  std::optional<std::string> key;
  // Loaded before the archive is checked, so an unusable key file ends the run before any finding
  // is printed. When no key is named, `key` stays unset and the run goes on.
  if (trail_too && !LoadTrailKey(key_file, key)) return kProblem;
  platform::Files files(folder);
  archive::VerifyReport report;
  try {
    report = archive::VerifyArchive(files);
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "granulog: verify: %s\n", e.what());
    return kProblem;
  }
  if (!report.Exists) {
    std::fprintf(stderr, "granulog: verify: no archive (CLTR.NDX, CLTR.DAT) in %s\n",
                 folder.c_str());
    return kProblem;
  }
  for (const archive::Problem& p : report.Problems) {
    const char* level = p.Severity == archive::Problem::Level::Error ? "problem" : "warning";
    // The problem's text is in code page 437 and is converted to UTF-8 for printing.
    std::printf("%s: %s\n", level, text::Cp437ToUtf8(p.Text()).c_str());
  }
  const std::size_t errors = report.Errors(), warnings = report.Warnings();
  std::string summary =
      Plural(static_cast<std::size_t>(report.Samples), "sample", "samples") + " checked: ";
  // Warnings alone still get the counted form, "0 problems, 2 warnings.", though the exit status
  // is then 0.
  if (errors == 0 && warnings == 0) {
    summary += "no problems.";
  } else {
    summary += Plural(errors, "problem", "problems") + ", " +
               Plural(warnings, "warning", "warnings") + ".";
  }
  // Starts true so that without --trail the archive's errors alone decide the exit status.
  bool trail_clean = true;
  if (trail_too) {
    const std::optional<std::string> trail_summary =
        CheckTrail(folder, files, key ? &*key : nullptr, trail_clean);
    // The archive's problems are already printed at this point; only the summary line is left out.
    if (!trail_summary) return kProblem;
    // Both forms above end in a full stop, which gives way to a semicolon so the trail's part can
    // follow: "3 samples checked: no problems; trail: none."
    summary.back() = ';';
    summary += " " + *trail_summary + ".";
  }
  std::printf("%s\n", summary.c_str());
  return errors == 0 && trail_clean ? kAllWell : kProblem;
}

}  // namespace commands
