// granulog analyse: capture files through the same analysis as the bench
// program, without the dialogue and without touching the archive.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "batch/capture_analysis.h"
#include "batch/formats.h"
#include "cli_options.h"
#include "command_functions.h"
#include "input_files.h"
#include "label_texts.h"
#include "platform/platform.h"
#include "saved_samples.h"
#include "trail/line_format.h"

namespace commands {

namespace {

constexpr std::size_t kLongBatch = 100;  // from here on a terminal sees the progress

// A line of progress on standard error, when that is a terminal and the
// batch is long; cleared before any other message and at the end.
class Progress {
 public:
  explicit Progress(std::size_t total)
      : total_(total), shown_(total >= kLongBatch && isatty(STDERR_FILENO) == 1) {}
  void Done(std::size_t n) {
    if (!shown_ || (n % (total_ / 100) != 0 && n != total_)) return;
    std::fprintf(stderr, "\rgranulog: analysed %zu of %zu files", n, total_);
    std::fflush(stderr);
    dirty_ = true;
  }
  void Clear() {
    if (!dirty_) return;
    std::fputs("\r\033[K", stderr);
    dirty_ = false;
  }

 private:
  std::size_t total_;
  bool shown_;
  bool dirty_ = false;
};

}  // namespace

int RunAnalyse(const Args& args) {
  CLI::App app(
      "Analyses capture files of the Multisizer II as the bench program does, without the\n"
      "dialogue and without writing the archive. Each FILE holds one raw data record (as\n"
      "MSII.DAT does). A file that cannot be analysed is reported on standard error and\n"
      "the others are analysed; the exit status is then 1.",
      "granulog analyse");
  double tube_dia = 0;
  std::string labels_path;
  std::string format = "text";
  std::vector<std::string> files;
  app.add_option("--tube", tube_dia,
                 "the aperture tube the records were measured with, " + state::TubeChoices() +
                     " (micrometres)")
      ->required()
      ->check(CheckTube);
  app.add_option("--labels", labels_path, "the header labels (default MS_LABEL.DAT here)");
  app.add_option("--format", format, "text (the screen's summary and result block), csv or json")
      ->check(CLI::IsMember({"text", "csv", "json"}));
  std::string folder = ".";
  app.add_option("--folder", folder,
                 "the archive (and raw store) of a sample named by its archive number or lab"
                 " number (default: here)");
  app.add_option("FILE", files,
                 "capture files, or saved samples by archive number or lab number (their raw"
                 " records as kept)")
      ->required();

  if (std::optional<int> status = ParseOptions(app, args)) return *status;

  const state::Tube& tube = *state::FindTube(tube_dia);
  state::TextTable labels{};
  if (!ReadLabelTexts(labels_path, ".", labels)) return kProblem;

  if (format == "csv") std::fputs(batch::CsvHeading().c_str(), stdout);
  Progress progress(files.size());
  bool all_well = true;
  bool first_text = true;
  for (std::size_t n = 0; n < files.size(); ++n) {
    std::string path = files[n];
    std::string bytes, reason;
    // The name as the terminal may show it; the JSON line keeps it exactly.
    std::string shown = trail::ShownText(path);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) && NamesSavedSample(path)) {
      // A saved sample: its raw record as the raw store kept it.
      const std::optional<std::vector<SavedSample>> saved = FindSaved(folder, path, false);
      if (!saved) {
        all_well = false;
        continue;
      }
      const SavedSample& latest = saved->back();
      std::string problem;
      const std::optional<std::string> stored = StoredRecordBytes(folder, latest, problem);
      if (!stored) {
        progress.Clear();
        std::fprintf(stderr, "granulog: %s: %s\n",
                     trail::ShownText(SampleName(latest.Archived)).c_str(),
                     trail::ShownText(problem).c_str());
        all_well = false;
        continue;
      }
      bytes = *stored;
      path = SampleName(latest.Archived);
      shown = trail::ShownText(path);
    } else if (std::optional<std::string> read = ReadInputFile(path, reason)) {
      bytes = std::move(*read);
    } else {
      progress.Clear();
      std::fprintf(stderr, "granulog: %s: %s\n", shown.c_str(), reason.c_str());
      all_well = false;
      continue;
    }
    const batch::FileResult result =
        batch::AnalyseCapture(format == "json" ? path : shown, bytes, tube, labels);
    if (!result.Warning.empty() || !result.Analysed()) progress.Clear();
    if (!result.Warning.empty())
      std::fprintf(stderr, "granulog: %s: warning: %s\n", shown.c_str(), result.Warning.c_str());
    if (!result.Analysed()) {
      std::fprintf(stderr, "granulog: %s: %s\n", shown.c_str(), result.Failure.c_str());
      all_well = false;
    } else if (format == "csv") {
      std::fputs(batch::CsvRow(result).c_str(), stdout);
    } else if (format == "json") {
      std::fputs(batch::JsonLine(result).c_str(), stdout);
    } else {
      if (!first_text) std::fputs("\n", stdout);
      std::fputs(batch::TextReport(result).c_str(), stdout);
      first_text = false;
    }
    std::fflush(stdout);
    progress.Done(n + 1);
  }
  progress.Clear();
  return all_well ? kAllWell : kProblem;
}

}  // namespace commands
