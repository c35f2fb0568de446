// The tools that read distributions (stats, plot) and the archive export,
// when a blank is to be taken off first: the sample's record analysed
// with the blank off, instead of its archived or computed classes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "export/sample_rows.h"
#include "plot/plot.h"
#include "sample_preparation.h"
#include "state/ta_classes.h"

namespace commands {

struct BlankSource {
  plot::Sample Sample;  // the result table of the record with the blank off
  PreparedSample Prepared;
};

// SOURCE (a capture file with `tube`, an archive number or lab number)
// with the options' blank taken off. Reports on stderr and returns nothing
// on failure.
std::optional<BlankSource> LoadWithBlank(const std::string& source,
                                         const FullRecordOptions& options, const state::Tube* tube,
                                         const std::string& folder);

// Every sample of the archive in each folder, recomputed from the record
// its analysis used with the blank taken off, as the export writes
// samples; the folder field names the blank. A sample whose record cannot
// be had is reported and left out: `well` is then false.
std::vector<exporter::ArchivedSample> ArchiveWithBlank(const std::vector<std::string>& folders,
                                                       const FullRecordOptions& options,
                                                       bool& well);

}  // namespace commands
