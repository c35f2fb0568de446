// granulog rederive --kd-factor F / --kd K: each selected saved sample
// recomputed from the record its analysis used with the size calibration
// constant corrected, beside its archived result. Nothing of the archive
// or the raw store is changed; the event log records each re-derivation.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "fullrecord/calibration.h"
#include "output_format.h"
#include "state/run_state.h"

namespace commands {

struct CalibrationRun {
  std::string Folder;
  std::string Selection;  // as given: an archive number, a lab number, all
  fullrecord::CalibrationChange Change;
  std::string Output;                       // -o: the corrected results as an export; empty: none
  OutputFormat Format = OutputFormat::Csv;  // csv, json or sqlite
};

// Adds --kd-factor, --kd, -o and --format to rederive's options.
void AddCalibrationOptions(CLI::App& app, CalibrationRun& run);
// Whether --kd-factor or --kd was given.
bool CalibrationAsked(const CLI::App& app);
// A usage message for options that do not go together, or nothing.
std::optional<std::string> CalibrationUsage(const CLI::App& app, CalibrationRun& run);

// Prints the comparison of each sample on standard output; returns the
// exit status.
int RederiveCalibration(const CalibrationRun& run, const state::TextTable& MsLabel);

}  // namespace commands
