// The lines of RAW/MANIFEST.TXT, written by the store and read back by
// the lookups.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "trail/line_format.h"
#include "trail/record_source.h"

namespace rawstore {

inline constexpr std::string_view kKept = "kept";
inline constexpr std::string_view kTied = "tied";
inline constexpr std::string_view kDiscarded = "discarded";

// The name of the field that names the record a short capture's analysis
// used: the values received, then those held from the sample before.
inline constexpr std::string_view kAnalysedKey = "analysed";

// `analysed` is "" for a whole record.
trail::Line KeptLine(std::string time, const std::string& digest, std::size_t bytes,
                     const trail::RecordSource& source, const std::string& analysed = "");
// `lab_number` in code page 437, as the archive holds it.
trail::Line TiedLine(std::string time, const std::string& digest, long archive_number,
                     std::string_view lab_number);
trail::Line DiscardedLine(std::string time, const std::string& digest);

}  // namespace rawstore
