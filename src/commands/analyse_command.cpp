// granulog analyse: capture files through the same analysis as the bench
// program, without the dialogue and without touching the archive.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "batch/capture_analysis.h"
#include "batch/formats.h"
#include "cli_options.h"
#include "command_functions.h"
#include "label_texts.h"
#include "platform/platform.h"
#include "record_selection.h"
#include "sample_preparation.h"

namespace commands {

namespace {

constexpr std::size_t kLongBatch = 100;  // from here on a terminal sees the progress

// A line of progress on standard error, when that is a terminal and the
// batch is long; cleared before each file (whose messages then stand on
// lines of their own) and at the end.
class Progress {
 public:
  explicit Progress(std::size_t total)
      : total_(total), shown_(total >= kLongBatch && isatty(STDERR_FILENO) == 1) {}
  void Done(std::size_t n) {
    if (!shown_) return;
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

  FullRecordOptions full;
  AddFullRecordOptions(app, full);

  if (std::optional<int> status = ParseOptions(app, args)) return *status;
  if (std::optional<std::string> why = FullRecordUsage(full)) return UsageError(app, *why);

  const state::Tube& tube = *state::FindTube(tube_dia);
  state::TextTable labels{};
  if (!ReadLabelTexts(labels_path, ".", labels)) return kProblem;

  if (format == "csv") std::fputs(batch::CsvHeading(FullRecordFieldNames(full)).c_str(), stdout);
  Progress progress(files.size());
  bool all_well = true;
  bool first_text = true;
  for (std::size_t n = 0; n < files.size(); ++n) {
    progress.Clear();
    const std::optional<SelectedRecord> selected = SelectRecord(files[n], folder, &tube);
    const std::optional<PreparedSample> p =
        selected ? PrepareSample(*selected, full, folder, labels) : std::nullopt;
    if (!p) {
      all_well = false;
    } else if (format == "csv") {
      std::fputs(batch::CsvRow(p->Result, FullRecordFields(full, *p)).c_str(), stdout);
    } else if (format == "json") {
      std::fputs(batch::JsonLine(p->Result, FullRecordFields(full, *p)).c_str(), stdout);
    } else {
      if (!first_text) std::fputs("\n", stdout);
      std::fputs((batch::TextReport(p->Result) + FullRecordNotes(*p)).c_str(), stdout);
      first_text = false;
    }
    std::fflush(stdout);
    progress.Done(n + 1);
  }
  progress.Clear();
  return all_well ? kAllWell : kProblem;
}

}  // namespace commands
