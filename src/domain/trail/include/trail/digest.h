// SHA-256 digests as the trail files write them: 64 lower-case hex digits.
#pragma once

#include <string>
#include <string_view>

namespace trail {

// The digest written where there is nothing to point back to (the first
// line of a log).
inline constexpr std::string_view kZeroDigest =
    "0000000000000000000000000000000000000000000000000000000000000000";

// SHA-256 of `bytes`, as 64 lower-case hex digits. Throws std::runtime_error
// only if the crypto library cannot run at all.
std::string Sha256Hex(std::string_view bytes);

// Whether `text` has the form of a digest: 64 lower-case hex digits.
bool IsDigestHex(std::string_view text);

}  // namespace trail
