// granulog export: the archive as CSV, JSON lines, an SQLite database, an
// .xlsx workbook or LIMS drop files.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "archive_folders.h"
#include "blank_sources.h"
#include "cli_options.h"
#include "command_functions.h"
#include "date_filter.h"
#include "export/sample_rows.h"
#include "export/sqlite_export.h"
#include "export_files.h"
#include "in_order_lines.h"
#include "merged_samples.h"
#include "output_files.h"
#include "output_format.h"
#include "sample_export.h"
#include "sample_selection.h"
#include "tables/csv.h"

namespace commands {
namespace {

// "1-4, 7, 9-10"
std::string NumberRuns(const std::vector<long long>& numbers) {
  std::string text;
  for (std::size_t i = 0; i < numbers.size();) {
    std::size_t j = i;
    while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
    text += (text.empty() ? "" : ", ") + std::to_string(numbers[i]);
    if (j > i) text += "-" + std::to_string(numbers[j]);
    i = j + 1;
  }
  return text;
}

// Each sample once in an export of several folders (or of a folder and its
// copy), by the natural key that the SQLite export also keeps: the whole
// archive record. What is left out is said on stderr, once per folder.
class OncePerRecord {
 public:
  // True when the sample's record was not exported before in this run.
  bool First(const std::string& folder, const archive::SampleValues& s) {
    const auto [at, added] = first_from_.emplace(s.Raw, folder);
    if (added) return true;
    skipped_.push_back(s.Number);
    from_.insert(at->second);
    return false;
  }
  // The note on what the folder's export left out, if anything.
  void EndFolder(const std::string& folder) {
    if (!skipped_.empty()) {
      std::string from;
      for (const std::string& f : from_) from += (from.empty() ? "" : ", ") + f;
      std::fprintf(stderr,
                   "granulog: %s: %s %s left out: the same archive record%s already exported "
                   "from %s\n",
                   folder.c_str(), skipped_.size() == 1 ? "sample" : "samples",
                   NumberRuns(skipped_).c_str(), skipped_.size() == 1 ? " was" : "s were",
                   from.c_str());
    }
    skipped_.clear();
    from_.clear();
  }

 private:
  std::unordered_map<std::string, std::string> first_from_;  // record -> the folder it came from
  std::vector<long long> skipped_;
  std::set<std::string> from_;
};

}  // namespace

int RunExport(const Args& args) {
  CLI::App app{
      "Exports the archive as CSV (RFC 4180, UTF-8), JSON lines, an SQLite database, an .xlsx"
      " workbook or LIMS drop files.",
      "granulog export"};
  OutputFormat format = OutputFormat::Csv;
  std::string output;
  bool long_form = false;
  SampleSelection selection;
  AddFormatOption(app, format,
                  {OutputFormat::Csv, OutputFormat::Json, OutputFormat::Sqlite, OutputFormat::Xlsx,
                   OutputFormat::Lims},
                  "csv, json, sqlite, xlsx or lims")
      ->required();
  app.add_option("-o,--output", output,
                 "output file (csv, json: default standard output; sqlite: required, the"
                 " database to create or add to; xlsx: required; lims: the folder to drop the"
                 " files in, default the lims_folder setting)");
  app.add_flag("--long", long_form, "csv: one row per sample and class instead of per sample");
  selection.AddOptions(app);
  // With a blank: each sample recomputed from the record its analysis used
  // with the blank taken off.
  FullRecordOptions full;
  AddFullRecordOptions(app, full, false);
  std::vector<std::string> merged_files;
  AddMergedOption(app, merged_files, "json, csv --long, sqlite or xlsx");
  if (std::optional<int> status = ParseOptions(app, args)) return *status;
  if (std::optional<std::string> why = selection.Resolve()) return UsageError(app, *why);
  const std::vector<std::string>& folders = selection.Folders;
  if (std::optional<std::string> why = FullRecordUsage(full)) return UsageError(app, *why);
  if (full.Any() && full.Blank.empty()) return UsageError(app, "--volume-ml goes with --blank");
  if (!full.Blank.empty() && long_form) return UsageError(app, "--long does not go with --blank");
  // The workbook and the LIMS files hold the archived values as they
  // stand: a blank asked for and not taken off would be a number that is
  // not what it says.
  if (!full.Blank.empty() && (format == OutputFormat::Xlsx || format == OutputFormat::Lims))
    return UsageError(app, "--blank goes with --format csv, json or sqlite");
  // A merged sample holds the classes of two tubes (20 for the 30 and the
  // 200 um tube): more than the wide form's 16 columns. The LIMS files are
  // of archived samples, each named by its lab and archive number.
  if (!merged_files.empty() && format == OutputFormat::Csv && !long_form)
    return UsageError(app,
                      "--merged does not fit the wide CSV, which has columns for 16 classes (a "
                      "merge of two tubes has up to 20): use --long, or --format json, sqlite or "
                      "xlsx");
  if (!merged_files.empty() && format == OutputFormat::Lims)
    return UsageError(app,
                      "--merged does not go with --format lims, whose files are of archived "
                      "samples, each named by its lab and archive number: use --format csv "
                      "--long, json, sqlite or xlsx");
  if (!merged_files.empty() && !full.Blank.empty())
    return UsageError(app, "--merged does not go with --blank");
  std::optional<std::vector<MergedSample>> merged;  // read once the command line is known good

  OncePerRecord once;
  // The samples of the folder that the selection keeps; `first` is false
  // for a record an earlier folder gave already.
  auto each_kept = [&](const std::string& folder, const auto& use) {
    const bool ok = ForEachSample(folder, [&](const std::string& f, archive::SampleValues&& s) {
      if (!selection.Holds(s)) return;
      const bool first = once.First(f, s);
      use(f, std::move(s), first);
    });
    once.EndFolder(folder);
    return ok;
  };
  // Only the samples selected, each once, reach a format.
  auto for_each =
      [&](const std::string& folder,
          const std::function<void(const std::string&, archive::SampleValues&&)>& each) {
        return each_kept(folder, [&](const std::string& f, archive::SampleValues&& s, bool first) {
          if (first) each(f, std::move(s));
        });
      };
  if (format == OutputFormat::Lims) return ExportLims(app, output, folders, for_each);
  if (format == OutputFormat::Xlsx) {
    if (output.empty() || output == "-") return UsageError(app, "--format xlsx needs -o FILE.xlsx");
    if (std::optional<std::string> why = RefusedOutput(output)) return UsageError(app, *why);
    if (!(merged = ReadMergedSamples(merged_files))) return kProblem;
    return ExportWorkbook(output, folders, for_each, [&](exporter::Workbook& book) {
      for (const MergedSample& m : *merged) AddToWorkbook(book, m);
    });
  }
  if (format == OutputFormat::Sqlite && output.empty())
    return UsageError(app, "--format sqlite needs -o FILE");
  if (long_form && format != OutputFormat::Csv)
    return UsageError(app, "--long goes with --format csv");
  if (std::optional<std::string> why = RefusedOutput(output)) return UsageError(app, *why);
  if (!(merged = ReadMergedSamples(merged_files))) return kProblem;

  if (!full.Blank.empty()) {
    bool well = true;
    const std::vector<exporter::ArchivedSample> samples = ArchiveWithBlank(folders, full, well);
    if (samples.empty() && !output.empty()) {
      std::fprintf(stderr, "granulog: %s: not written, as no sample could be recomputed\n",
                   output.c_str());
      return kProblem;
    }
    return ExportSamples(format, output, samples) && well ? kAllWell : kProblem;
  }

  bool well = true;
  try {
    if (format == OutputFormat::Sqlite) {
      exporter::SqliteExport db(output);
      long long added = 0, known = 0;
      for (const std::string& folder : folders) {
        well &= each_kept(folder, [&](const std::string& f, archive::SampleValues&& s, bool first) {
          (first && db.Add({f, std::move(s)}) ? added : known) += 1;
        });
      }
      // The merged samples, each kept by its file's content.
      long long merged_added = 0, merged_known = 0;
      for (const MergedSample& m : *merged)
        (db.AddMerged(DatabaseRows(m)) ? merged_added : merged_known) += 1;
      db.Commit();
      std::fprintf(stderr, "granulog: %s: %lld samples added, %lld already there\n", output.c_str(),
                   added, known);
      if (!merged->empty())
        std::fprintf(stderr, "granulog: %s: %lld merged %s added, %lld already there\n",
                     output.c_str(), merged_added, merged_added == 1 ? "sample" : "samples",
                     merged_known);
    } else {
      OutputFile out(output);
      if (format == OutputFormat::Csv)
        out.Put(tables::CsvRecord(long_form ? exporter::LongHeader() : exporter::WideHeader()));
      // A folder was read when it gave a sample or had no error.
      bool any_read = false;
      InOrderLines<exporter::ArchivedSample> lines(
          [&](std::string& text, const exporter::ArchivedSample& a) {
            if (format == OutputFormat::Json) {
              exporter::AppendJsonLine(text, a);
              text += '\n';
            } else if (long_form) {
              for (const std::vector<tables::Cell>& row : exporter::LongRows(a))
                tables::AppendCsvRecord(text, row);
            } else {
              exporter::AppendWideCsv(text, a);
            }
          },
          [&](std::string_view text) { out.Put(text); });
      for (const std::string& folder : folders) {
        bool gave = false;
        const bool ok =
            each_kept(folder, [&](const std::string& f, archive::SampleValues&& s, bool first) {
              gave = true;
              if (first) lines.Add({f, std::move(s)});
            });
        well &= ok;
        any_read |= ok || gave;
      }
      lines.Finish();
      // The merged samples come after the archive's, in the order given.
      for (const MergedSample& m : *merged) {
        std::string line;
        if (format == OutputFormat::Json)
          line = MergedJsonLine(m) + '\n';
        else
          for (const std::vector<tables::Cell>& row : MergedLongRows(m))
            tables::AppendCsvRecord(line, row);
        out.Put(line);
        any_read = true;
      }
      // Nothing could be read at all (a mistyped --folder): the last good
      // export stays.
      if (!any_read && out.ReplacesFile())
        std::fprintf(stderr, "granulog: %s: not written, as nothing could be read\n",
                     output.c_str());
      else
        out.Finish();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "granulog: %s\n", e.what());
    return kProblem;
  }
  return well ? kAllWell : kProblem;
}

}  // namespace commands
