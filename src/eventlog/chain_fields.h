// The two fields that chain a log line to the one before it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "trail/line_format.h"

namespace eventlog {

inline constexpr std::string_view kSeqKey = "seq";
inline constexpr std::string_view kPrevKey = "prev";

struct ChainLink {
  long Seq = 0;
  std::string Prev;
};

// The line's seq= and prev=, which must be its last two fields (seq a
// whole number from 1, prev a digest); nullopt when they are not.
std::optional<ChainLink> LinkOf(const trail::Line& line);

// The digest by which the next line points back to `text` (a whole line
// without its line end).
std::string LineDigest(std::string_view text);

}  // namespace eventlog
