// Files a tool writes: whole or not at all.
#pragma once

#include <string>

namespace commands {

// Writes bytes to path through a temporary file in the same folder, renamed
// over path once complete. On failure reports it on stderr, leaves any
// earlier file at path as it was, and returns false.
bool WriteFileWhole(const std::string& path, const std::string& bytes);

}  // namespace commands
