/*
 * Reduces an error to its reason and joins a name to a folder.
 */
#include "trail/disk.h"

#include <system_error>

namespace trail {

std::string FailureReason(const std::exception& e) {
  if (const auto* s = dynamic_cast<const std::system_error*>(&e)) return s->code().message();
  return e.what();
}

std::string PathIn(std::string_view folder, std::string_view name) {
  if (folder.empty() || folder == ".") return std::string(name);
  std::string out(folder);
  // The early return leaves out non-empty, so back() is valid; "RAW/" gains no second slash.
  if (out.back() != '/') out += '/';
  return out.append(name);
}

}  // namespace trail
