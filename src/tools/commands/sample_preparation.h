// A record made ready for a tool's analysis: the electrolyte blank taken
// off its channel counts (--blank, scaled by --volume-ml and
// --blank-volume-ml) and the concentration of the original sample
// (--volume-ml with --dilution). Shared by analyse, channels, stats, plot
// and export, so that the same options give the same figures everywhere.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "batch/capture_analysis.h"
#include "batch/formats.h"
#include "fullrecord/blank.h"
#include "fullrecord/concentration.h"
#include "record_selection.h"

namespace commands {

struct FullRecordOptions {
  std::string Blank;  // a capture file, an archive or lab number, "auto"; empty: none
  std::optional<double> VolumeMl, BlankVolumeMl, Dilution;
  bool Any() const { return !Blank.empty() || VolumeMl || BlankVolumeMl || Dilution; }
};

// Adds --blank, --volume-ml, --blank-volume-ml and, for the tools that
// state a concentration, --dilution.
void AddFullRecordOptions(CLI::App& app, FullRecordOptions& options,
                          bool with_concentration = true);

// Checks the options against each other; a usage message, or nothing.
std::optional<std::string> FullRecordUsage(const FullRecordOptions& options);

struct UsedBlank {
  std::string Name;    // as the blank was found: "BLANK.DAT", "sample 4 (BL1)"
  std::string Digest;  // SHA-256 of its record's bytes
  fullrecord::BlankSubtraction Subtraction;
};

struct PreparedSample {
  batch::CaptureRecord Record;  // as analysed: the net counts when a blank was taken off
  batch::FileResult Result;
  std::optional<UsedBlank> Blank;
  std::optional<fullrecord::Concentration> Concentration;
};

// Reads the record, takes the blank off and analyses it, for the selected
// record's tube. Reports every problem on stderr ("granulog: NAME: ...")
// and returns nothing when there is no result.
std::optional<PreparedSample> PrepareSample(const SelectedRecord& selected,
                                            const FullRecordOptions& options,
                                            const std::string& folder,
                                            const state::TextTable& MsLabel);

// The counts of channels 1..NumChan with their mid-diameters, as analysed.
std::vector<fullrecord::ChannelCount> AnalysedChannels(const PreparedSample& p);

// "blank: ..." and "concentration: ..." lines for the text outputs, each
// ended by "\n"; empty when neither was asked for.
std::string FullRecordNotes(const PreparedSample& p);

// The same as further fields for the CSV and JSON writers, those of the
// blank when one is asked for, those of the concentration when a volume
// is given: the names for the heading, and the values of a sample.
std::vector<std::string> FullRecordFieldNames(const FullRecordOptions& options);
std::vector<batch::Field> FullRecordFields(const FullRecordOptions& options,
                                           const PreparedSample& p);

// "12-14, 40": channel numbers as runs.
std::string ChannelRuns(const std::vector<int>& channels);

}  // namespace commands
