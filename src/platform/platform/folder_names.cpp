/*
 * Joins names to folder paths and scans a folder for an entry equal but for ASCII case; lookup and
 * upper-casing share one byte-wise mapping.
 */
#include "folder_names.h"

#include <dirent.h>

#include <algorithm>
#include <memory>

namespace platform {
namespace {

// Independent of the locale; bytes outside a-z pass through unchanged.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // The size check must come first: std::equal would read past the end of a shorter b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Upper(x) == Upper(y); });
}

}  // namespace

std::string PathIn(const std::string& folder, std::string_view name) {
  if (folder == "." || folder.empty()) return std::string(name);
  std::string path = folder;
  // "data" gives "data/A.DAT", while "/" gives "/A.DAT" without a doubled slash.
  if (path.back() != '/') path += '/';
  path += name;
  return path;
}

std::optional<std::string> FindIgnoringCase(const std::string& folder, std::string_view name) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()),
                                          ::closedir);
  if (!dir) return std::nullopt;
  std::optional<std::string> found;
  while (struct dirent* entry = ::readdir(dir.get())) {
    std::string_view entry_name(entry->d_name);
    // An exact match ends the scan and wins over any case variant found earlier.
    if (entry_name == name) return std::string(name);
    // Of several candidates the first in name order, so the choice is stable.
    if (SameIgnoringCase(entry_name, name) && (!found || entry_name < *found))
      found = std::string(entry_name);
  }
  return found;
}

std::string UpperCase(std::string_view name) {
  std::string upper(name);
  std::transform(upper.begin(), upper.end(), upper.begin(), Upper);
  return upper;
}

}  // namespace platform
