// The files the tools read (capture files, distributions, result tables):
// read as the bench program reads its capture file, within bounds. Only a
// regular file is read; a device, a pipe or a socket is refused without
// waiting on it, and a file larger than any such input can be is refused
// from its size before anything of it is read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace commands {

// No capture file, distribution or result table needs more.
inline constexpr std::int64_t kMaxInputBytes = std::int64_t{1} << 20;

// The whole file; nothing, and in `reason` why ("No such file or directory",
// "not a regular file", "is a folder, not a file", "larger than 1048576
// bytes, more than any input of this program"), when it cannot be read.
std::optional<std::string> ReadInputFile(const std::string& path, std::string& reason);

}  // namespace commands
