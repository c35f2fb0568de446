// A save the trail lost: the bench program killed after the archive's count
// was synced and before the manifest's tie was written leaves a sample in
// the archive with no tie and no sample-saved line. The next run finds it
// here, where nothing is left to guess: the archive reads whole and only
// its last sample is untied, while every sample before it that the
// manifest ties is tied in order; the manifest's last line keeps a record
// that the log's last record-received line names, with nothing after it
// saying what became of it; and that record, analysed again, gives the
// last sample's archived classes exactly.
#pragma once

#include <optional>
#include <string>

#include "archive/reader.h"
#include "ports/files.h"
#include "rawstore/untied_save.h"

namespace trailcheck {

// The untied save of the archive folder `folder`, whose archive `archive`
// has read; nullopt when there is none or any of the above does not hold.
// Throws std::system_error when a file of the trail cannot be read.
std::optional<rawstore::UntiedSave> FindUntiedSave(ports::FileSystem& disk,
                                                   archive::ArchiveReader& archive,
                                                   const std::string& folder);

}  // namespace trailcheck
