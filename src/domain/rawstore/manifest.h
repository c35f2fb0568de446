// The lines of RAW/MANIFEST.TXT, written by the store and read back by
// the lookups.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "rawstore/raw_store.h"
#include "trail/line_format.h"
#include "trail/record_source.h"

namespace rawstore {

// `analysed` is "" for a whole record.
trail::Line KeptLine(std::string time, const std::string& digest, std::size_t bytes,
                     const trail::RecordSource& source, const std::string& analysed = "");
// `lab_number` in code page 437, as the archive holds it.
trail::Line TiedLine(std::string time, const std::string& digest, long archive_number,
                     std::string_view lab_number);
trail::Line DiscardedLine(std::string time, const std::string& digest);

}  // namespace rawstore
