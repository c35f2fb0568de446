// A save the trail lost: a sample the archive holds with no tie in the
// manifest and no sample-saved line in the log, as the trail check finds it
// and the next run of the bench program ties it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "archive/reader.h"
#include "ports/files.h"

namespace rawstore {

struct UntiedSave {
  long ArchiveNumber = 0;
  std::string LabNumber;  // code page 437, as the archive holds it
  std::string Digest;     // the record received for it
};

// Finds the untied save of the archive folder `folder`, whose archive
// `archive` has read; nullopt when there is none. Throws
// std::system_error when a file of the trail cannot be read.
using UntiedSaveFinder = std::function<std::optional<UntiedSave>(
    ports::FileSystem& disk, archive::ArchiveReader& archive, const std::string& folder)>;

}  // namespace rawstore
