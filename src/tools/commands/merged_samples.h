// Merged samples given to export and report beside the archive's: each a
// distribution file that `granulog merge --format csv` wrote (its classes,
// or its channels with --channels), a sample of its own kind, named as the
// merge of its two sources ("merge of AB1 (sample 1) and AB2 (sample 2)").
// It has no archive number, tube, description or date; where a table has
// columns for those they are empty (null in JSON), and the lab number
// column carries its name.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "export/sqlite_export.h"
#include "export/workbook.h"
#include "plot/plot.h"
#include "tables/csv.h"

namespace commands {

struct MergedSample {
  std::string File;     // as given
  std::string Content;  // the file's bytes, by which a database knows it again
  plot::Sample Sample;
};

// Adds --merged FILE (repeatable); `formats` says where it goes.
void AddMergedOption(CLI::App& app, std::vector<std::string>& files, const std::string& formats);

// Reads every file; each problem is said on stderr ("granulog: FILE: ...")
// and gives nothing: a file that does not read as a distribution, or whose
// sample column does not name a merge.
std::optional<std::vector<MergedSample>> ReadMergedSamples(const std::vector<std::string>& files);

// The sample as export writes an archived one: one JSON object on one line
// (no line end) with the fields, "kind": "merge", the classes and the
// statistics; or the long form's rows (LongHeader), one per class.
std::string MergedJsonLine(const MergedSample& m);
std::vector<std::vector<tables::Cell>> MergedLongRows(const MergedSample& m);
// The same into the workbook's sheets.
void AddToWorkbook(exporter::Workbook& book, const MergedSample& m);
// The same as the database keeps it; its sources are named where its name
// tells them apart (one " and " between them).
exporter::MergedRows DatabaseRows(const MergedSample& m);

}  // namespace commands
