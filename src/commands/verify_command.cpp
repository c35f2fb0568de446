// granulog verify [--folder DIR]: checks the archive of a folder against its
// own rules and lists every problem with its file, record and field.
#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "archive/verify.h"
#include "cli_options.h"
#include "command_functions.h"
#include "console/cp437.h"
#include "platform/platform.h"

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
    "warning. Never writes.\n"
    "Exit status: 0 when no problem was found (warnings alone do not count), 1 when\n"
    "one was or the archive cannot be read, 2 on a usage error.";

std::string Plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

int RunVerify(const Args& args) {
  CLI::App app(kAbout, "granulog verify");
  std::string folder = ".";
  app.add_option("--folder", folder,
                 "the folder that holds the archive (default: the current one)");
  if (std::optional<int> status = ParseOptions(app, args)) return *status;

  struct stat st {};
  const bool found = ::stat(folder.c_str(), &st) == 0;
  if (!found || !S_ISDIR(st.st_mode)) {
    const char* why = found ? "not a folder" : std::strerror(errno);
    std::fprintf(stderr, "granulog: verify: %s: %s\n", folder.c_str(), why);
    return kProblem;
  }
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
    std::printf("%s: %s\n", level, console::Cp437ToUtf8(p.Text()).c_str());
  }
  const std::size_t errors = report.Errors(), warnings = report.Warnings();
  std::string summary =
      Plural(static_cast<std::size_t>(report.Samples), "sample", "samples") + " checked: ";
  if (errors == 0 && warnings == 0) {
    summary += "no problems.";
  } else {
    summary += Plural(errors, "problem", "problems") + ", " +
               Plural(warnings, "warning", "warnings") + ".";
  }
  std::printf("%s\n", summary.c_str());
  return errors == 0 ? kAllWell : kProblem;
}

}  // namespace commands
