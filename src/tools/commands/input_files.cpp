/*
 * Reads a whole input file, turning a folder, a missing file or a system error into a reason for
 * the caller to print.
 */
#include "input_files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/platform.h"
#include "ports/files.h"
#include "trail/durable_files.h"

namespace commands {

std::optional<std::string> ReadInputFile(const std::string& path, std::string& reason) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    reason = "is a folder, not a file";
    return std::nullopt;
  }
  platform::Files disk;
  try {
    std::optional<std::string> bytes = trail::ReadBounded(disk, path, kMaxInputBytes);
    // A missing file comes back as nothing rather than as an exception, so its reason is made here
    // from ENOENT.
    if (!bytes) reason = std::strerror(ENOENT);
    return bytes;
  } catch (const std::system_error& e) {
    if (e.code() == std::errc::file_too_large)
      reason = "larger than " + std::to_string(kMaxInputBytes) +
               " bytes, more than any input of this program";
    else
      reason = e.code().message();
  }
  return std::nullopt;
}

}  // namespace commands
