/*
 * Turns recomputed results into the samples the archive export handles, and writes a list of them
 * in the format asked for. RecomputedSample builds a full archive record and parses it again, so
 * its values have passed through the record's own text form. SQLite has its own path with a single
 * commit at the end; CSV and JSON are built whole in memory and handed over in one call.
 */
#include "sample_export.h"

#include <cstdio>
#include <exception>

#include "export/sqlite_export.h"
#include "output_files.h"
#include "rederive/rederive.h"
#include "tables/csv.h"

namespace commands {

exporter::ArchivedSample RecomputedSample(const archive::SampleValues& archived,
                                          const batch::FileResult& recomputed,
                                          const std::string& folder_mark) {
  return {folder_mark,
          archive::ReadSample(archived.Number, rederive::RecomputedRecord(archived, recomputed))};
}

bool ExportSamples(OutputFormat format, const std::string& output,
                   const std::vector<exporter::ArchivedSample>& samples) {
  if (format == OutputFormat::Sqlite) {
    try {
      exporter::SqliteExport db(output);
      for (const exporter::ArchivedSample& s : samples) db.Add(s);
      // Reached only when each Add went through: an exception skips the commit and ends in the
      // catch below.
      db.Commit();
      return true;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "granulog: %s\n", e.what());
      return false;
    }
  }
  // Only CSV has a heading, so an empty list gives a heading alone in CSV and an empty text in
  // JSON.
  std::string text = format == OutputFormat::Csv ? tables::CsvRecord(exporter::WideHeader()) : "";
  for (const exporter::ArchivedSample& s : samples)
    text += format == OutputFormat::Json ? exporter::JsonLine(s) + "\n"
                                         : tables::CsvRecord(exporter::WideRow(s));
  return WriteFileWhole(output, text);
}

}  // namespace commands
