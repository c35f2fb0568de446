// The trail's key: a file named in the settings, readable by the
// laboratory's account only, whose bytes key the chains of the event log
// and the manifest (HMAC-SHA-256).
#pragma once

#include <string>

namespace platform {

// No key needs more.
inline constexpr long kMaxKeyBytes = 4096;

// The key's bytes, as they stand in the file. Throws std::runtime_error
// with a message for the user naming the file when it cannot be read, is
// not a regular file, is empty or longer than kMaxKeyBytes, or may be read
// or written by its group or by others.
std::string ReadKeyFile(const std::string& path);

}  // namespace platform
