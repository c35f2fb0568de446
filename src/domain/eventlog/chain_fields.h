// The two fields that chain a line to the one before it: seq=<n> and
// either prev=<SHA-256 of the line before> or, in a keyed chain,
// mac=<HMAC-SHA-256 of the line before under the trail's key>.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "trail/line_format.h"

namespace eventlog {

inline constexpr std::string_view kSeqKey = "seq";
inline constexpr std::string_view kPrevKey = "prev";
inline constexpr std::string_view kMacKey = "mac";

struct ChainLink {
  long Seq = 0;
  std::string Prev;    // the digest or the HMAC
  bool Keyed = false;  // mac= rather than prev=
};

// The line's seq= and prev= (or mac=), which must be its last two fields
// (seq a whole number from 1, prev a digest); nullopt when they are not.
std::optional<ChainLink> LinkOf(const trail::Line& line);

// The digest by which the next line points back to `text` (a whole line
// without its line end).
std::string LineDigest(std::string_view text);

}  // namespace eventlog
