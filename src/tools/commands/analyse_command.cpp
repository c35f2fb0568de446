// granulog analyse: capture files through the same analysis as the bench
// program, without the dialogue and without touching the archive.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "batch/capture_analysis.h"
#include "batch/formats.h"
#include "cli_options.h"
#include "command_functions.h"
#include "in_order_batch.h"
#include "input_files.h"
#include "label_texts.h"
#include "output_format.h"
#include "platform/platform.h"
#include "record_selection.h"
#include "sample_preparation.h"
#include "saved_samples.h"
#include "trail/line_format.h"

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

// What one file gave, ready to print: a saved sample (or a file analysed
// with a blank) is only marked, for the printing thread to look up.
struct FileOutcome {
  bool Saved = false;
  std::string Messages;  // for standard error
  std::string Output;    // for standard output
  bool AllWell = true;

  static FileOutcome ToLookUp() {
    FileOutcome o;
    o.Saved = true;
    return o;
  }
  // Nothing to print but the messages (none when they were given already).
  static FileOutcome Failed(std::string messages) {
    FileOutcome o;
    o.Messages = std::move(messages);
    o.AllWell = false;
    return o;
  }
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
  OutputFormat format = OutputFormat::Text;
  std::vector<std::string> files;
  app.add_option("--tube", tube_dia,
                 "the aperture tube the records were measured with, " + state::TubeChoices() +
                     " (micrometres)")
      ->required()
      ->check(CheckTube);
  app.add_option("--labels", labels_path, "the header labels (default MS_LABEL.DAT here)");
  AddFormatOption(app, format, {OutputFormat::Text, OutputFormat::Csv, OutputFormat::Json},
                  "text (the screen's summary and result block), csv or json");
  std::string folder = ".";
  app.add_option("--folder", folder,
                 "the archive (and raw store) of a sample named by its archive number or lab"
                 " number (default: here)");
  app.add_option("FILE", files,
                 "capture files, or saved samples by archive number or lab number (their raw"
                 " records as kept)")
      ->required();

  unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
  app.add_option("-j,--jobs", jobs, "files analysed at once (default: one per core)")
      ->check(CLI::Range(1u, 1024u));

  FullRecordOptions full;
  AddFullRecordOptions(app, full);

  if (std::optional<int> status = ParseOptions(app, args)) return *status;
  if (std::optional<std::string> why = FullRecordUsage(full)) return UsageError(app, *why);

  const state::Tube& tube = *state::FindTube(tube_dia);
  state::TextTable read_labels{};
  if (!ReadLabelTexts(labels_path, ".", read_labels)) return kProblem;
  const pipeline::SharedLabels labels(std::move(read_labels));  // one table for every file

  if (format == OutputFormat::Csv)
    std::fputs(batch::CsvHeading(FullRecordFieldNames(full)).c_str(), stdout);
  Progress progress(files.size());
  bool all_well = true;
  bool first_text = true;
  // What one file gives: its result in the chosen format, or its messages.
  // The name as the terminal may show it; the JSON line keeps it exactly.
  const auto outcome = [&](const std::string& name, const std::string& bytes) {
    const std::string shown = trail::ShownText(name);
    const batch::FileResult result =
        batch::AnalyseCapture(format == OutputFormat::Json ? name : shown, bytes, tube, labels);
    FileOutcome o;
    if (!result.Warning.empty())
      o.Messages = "granulog: " + shown + ": warning: " + result.Warning + "\n";
    if (!result.Analysed()) {
      o.Messages += "granulog: " + shown + ": " + result.Failure + "\n";
      o.AllWell = false;
      return o;
    }
    o.Output = format == OutputFormat::Csv    ? batch::CsvRow(result)
               : format == OutputFormat::Json ? batch::JsonLine(result)
                                              : batch::TextReport(result);
    return o;
  };
  // A name that is no file but names a saved sample is looked up on the
  // printing thread when its turn comes (as is every file analysed with a
  // blank); files are read, analysed and written out on every thread at
  // once, and printed in the order given.
  const auto saved_sample = [&](const std::string& word) {
    std::error_code ec;
    return selection::Classify(word, std::filesystem::exists(word, ec), kSampleOrFile).What !=
           selection::Named::File;
  };
  const auto work = [&](std::size_t n) -> FileOutcome {
    const std::string& path = files[n];
    if (full.Any() || saved_sample(path)) return FileOutcome::ToLookUp();
    std::string reason;
    if (std::optional<std::string> read = ReadInputFile(path, reason)) return outcome(path, *read);
    return FileOutcome::Failed("granulog: " + trail::ShownText(path) + ": " + reason + "\n");
  };
  // A saved sample, or any file when a blank or a volume is asked for: the
  // sample selector and the full record's preparation, on this thread.
  const auto selected = [&](const std::string& word) {
    const std::optional<SelectedRecord> record = SelectRecord(word, folder, &tube);
    std::optional<PreparedSample> p =
        record ? PrepareSample(*record, full, folder, labels.Table()) : std::nullopt;
    if (!p) return FileOutcome::Failed("");  // the selector has said why
    if (format != OutputFormat::Json) p->Result.Name = trail::ShownText(p->Result.Name);
    const std::vector<batch::Field> further = FullRecordFields(full, *p);
    FileOutcome o;
    o.Output = format == OutputFormat::Csv    ? batch::CsvRow(p->Result, further)
               : format == OutputFormat::Json ? batch::JsonLine(p->Result, further)
                                              : batch::TextReport(p->Result) + FullRecordNotes(*p);
    return o;
  };
  const auto take = [&](std::size_t n, FileOutcome&& o) {
    if (o.Saved) {
      progress.Clear();
      o = selected(files[n]);
    }
    if (!o.Messages.empty()) {
      progress.Clear();
      std::fputs(o.Messages.c_str(), stderr);
    }
    all_well = all_well && o.AllWell;
    if (!o.Output.empty()) {
      if (format == OutputFormat::Text && !std::exchange(first_text, false))
        std::fputs("\n", stdout);
      std::fputs(o.Output.c_str(), stdout);
    }
    progress.Done(n + 1);
  };
  RunInOrder<FileOutcome>(files.size(), jobs, work, take);
  std::fflush(stdout);
  progress.Clear();
  return all_well ? kAllWell : kProblem;
}

}  // namespace commands
