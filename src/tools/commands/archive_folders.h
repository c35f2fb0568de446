// Walking the archives of one or more folders for the tools that read them:
// each sample in archive order, every problem the reader finds reported on
// standard error as "granulog: FOLDER: <problem>" in UTF-8.
#pragma once

#include <functional>
#include <string>

#include "archive/reader.h"

namespace commands {

// Calls each(folder, sample) for every sample the archive in folder holds.
// Returns false when the folder has no archive, or when an error (not a
// warning) was found in it; the samples that could be read were still
// passed on.
// With readings_count false, a sample whose volume percentages do not read
// clearly (archive::ReadPercentages) is reported but is no error of the
// archive: for the tools that recompute the sample from its raw record.
bool ForEachSample(const std::string& folder,
                   const std::function<void(const std::string&, archive::SampleValues&&)>& each,
                   bool readings_count = true);

// Reports a problem of the archive in folder on standard error, its texts
// converted from the archive's code page 437 to UTF-8.
void Report(const std::string& folder, const archive::Problem& p);

}  // namespace commands
