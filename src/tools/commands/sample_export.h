// Samples recomputed by a tool (a corrected calibration, a blank taken
// off), written as the archive export writes archived ones: the same CSV,
// JSON lines and SQLite database, so that a reader of the export reads
// them alike. Each sample's folder field carries what was done to it.
#pragma once

#include <string>
#include <vector>

#include "archive/reader.h"
#include "batch/capture_analysis.h"
#include "export/sample_rows.h"
#include "output_format.h"

namespace commands {

// The archive record the writer would write for the recomputed result (the
// description and the stamp of the archived one), read back as the export
// reads an archived sample.
exporter::ArchivedSample RecomputedSample(const archive::SampleValues& archived,
                                          const batch::FileResult& recomputed,
                                          const std::string& folder_mark);

// Writes the samples in `format` (csv, json, sqlite) to `output` (csv,
// json: standard output when empty). Reports a failure on stderr and
// returns false.
bool ExportSamples(OutputFormat format, const std::string& output,
                   const std::vector<exporter::ArchivedSample>& samples);

}  // namespace commands
