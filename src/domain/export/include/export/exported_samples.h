// Reading back what the export writes: the wide and the long CSV (as
// written, or as a spreadsheet saved them again, with semicolons and decimal
// commas) and the JSON lines. Each sample comes back with its reported
// classes as a result table, the archived numbers exactly as they were, so
// that its statistics are those of the archived sample.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/run_state.h"
#include "statistics/distribution_csv.h"

namespace exporter {

struct ExportedSample {
  int Line = 0;                   // where the sample begins in the text, from 1
  std::string Folder, LabNumber;  // UTF-8, as exported
  long long Number = 0;           // its archive number
  std::optional<float> TubeDia;   // micrometres, when exported
  state::ResultTable Rows{};      // rows 1..n: lower boundary and volume %
};

struct ExportedSamples {
  std::vector<ExportedSample> Samples;
  // Each sample that does not read whole is left out with a problem naming
  // it; a text that does not parse gives a problem for the whole.
  std::vector<statistics::CsvProblem> Problems;
};

// The samples of an export; nullopt when the text is none of its forms (a
// JSON text that does not begin with an object, a CSV text whose header row
// does not name archive_number with the wide or the long form's classes).
std::optional<ExportedSamples> ReadExportedSamples(std::string_view text);

}  // namespace exporter
