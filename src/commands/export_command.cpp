// granulog export: the archive as CSV, JSON lines, an SQLite database, an
// .xlsx workbook or LIMS drop files.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "archive_folders.h"
#include "cli_options.h"
#include "command_functions.h"
#include "export/sample_rows.h"
#include "export/sqlite_export.h"
#include "export_files.h"
#include "output_files.h"
#include "sample_selection.h"
#include "tables/csv.h"

namespace commands {

int RunExport(const Args& args) {
  CLI::App app{
      "Exports the archive as CSV (RFC 4180, UTF-8), JSON lines, an SQLite database, an .xlsx"
      " workbook or LIMS drop files.",
      "granulog export"};
  std::string format;
  std::string output;
  bool long_form = false;
  SampleSelection selection;
  app.add_option("--format", format, "csv, json, sqlite, xlsx or lims")
      ->required()
      ->check(CLI::IsMember({"csv", "json", "sqlite", "xlsx", "lims"}));
  app.add_option("-o,--output", output,
                 "output file (csv, json: default standard output; sqlite: required, the"
                 " database to create or add to; xlsx: required; lims: the folder to drop the"
                 " files in, default the lims_folder setting)");
  app.add_flag("--long", long_form, "csv: one row per sample and class instead of per sample");
  selection.AddOptions(app);
  if (std::optional<int> status = ParseOptions(app, args)) return *status;
  if (std::optional<std::string> why = selection.Resolve()) return UsageError(app, *why);
  const std::vector<std::string>& folders = selection.Folders;
  // Only the samples selected reach a format.
  auto for_each =
      [&](const std::string& folder,
          const std::function<void(const std::string&, archive::SampleValues&&)>& each) {
        return ForEachSample(folder, [&](const std::string& f, archive::SampleValues&& s) {
          if (selection.Holds(s)) each(f, std::move(s));
        });
      };
  if (format == "lims") return ExportLims(app, output, folders, for_each);
  if (format == "xlsx") {
    if (output.empty() || output == "-") return UsageError(app, "--format xlsx needs -o FILE.xlsx");
    if (std::optional<std::string> why = RefusedOutput(output)) return UsageError(app, *why);
    return ExportWorkbook(output, folders, for_each);
  }
  if (format == "sqlite" && output.empty()) return UsageError(app, "--format sqlite needs -o FILE");
  if (long_form && format != "csv") return UsageError(app, "--long goes with --format csv");
  if (std::optional<std::string> why = RefusedOutput(output)) return UsageError(app, *why);

  bool well = true;
  try {
    if (format == "sqlite") {
      exporter::SqliteExport db(output);
      long long added = 0, known = 0;
      for (const std::string& folder : folders) {
        well &= for_each(folder, [&](const std::string& f, archive::SampleValues&& s) {
          (db.Add({f, std::move(s)}) ? added : known) += 1;
        });
      }
      db.Commit();
      std::fprintf(stderr, "granulog: %s: %lld samples added, %lld already there\n", output.c_str(),
                   added, known);
    } else {
      OutputFile out(output);
      if (format == "csv")
        out.Put(tables::CsvRecord(long_form ? exporter::LongHeader() : exporter::WideHeader()));
      // A folder was read when it gave a sample or had no error.
      bool any_read = false;
      for (const std::string& folder : folders) {
        bool gave = false;
        const bool ok = for_each(folder, [&](const std::string& f, archive::SampleValues&& s) {
          gave = true;
          const exporter::ArchivedSample a{f, std::move(s)};
          if (format == "json") {
            out.Put(exporter::JsonLine(a) + "\n");
          } else if (long_form) {
            for (const std::vector<std::string>& row : exporter::LongRows(a))
              out.Put(tables::CsvRecord(row));
          } else {
            out.Put(tables::CsvRecord(exporter::WideRow(a)));
          }
        });
        well &= ok;
        any_read |= ok || gave;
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
