// An archive folder on real files for the archive fuzz targets. An input is
// the two files: its first two bytes give the length of CLTR.NDX (low byte
// first; 65535 means the file is absent), the rest up to that length is
// CLTR.NDX and what follows is CLTR.DAT (absent when the input ends first).
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace fuzzing {

struct ArchiveFiles {
  std::optional<std::string> Index, Records;
};

inline ArchiveFiles SplitArchive(const std::uint8_t* data, std::size_t size) {
  ArchiveFiles f;
  if (size < 2) return f;
  const std::size_t n = data[0] | (static_cast<std::size_t>(data[1]) << 8);
  std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  if (n != 0xFFFF) {
    f.Index = std::string(rest.substr(0, n));
    rest.remove_prefix(std::min(n, rest.size()));
    if (n > f.Index->size()) return f;  // the input ended inside the index
  }
  f.Records = std::string(rest);
  return f;
}

// One scratch folder for the whole run, rewritten for every input.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string templ = (std::filesystem::temp_directory_path() / "granulog-fuzz-XXXXXX").string();
    if (::mkdtemp(templ.data()) == nullptr) std::abort();
    path_ = templ;
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  const std::string& Path() const { return path_; }

  void Put(const ArchiveFiles& files) const {
    Place("CLTR.NDX", files.Index);
    Place("CLTR.DAT", files.Records);
  }
  std::optional<std::string> Read(const std::string& name) const {
    std::ifstream in(path_ + "/" + name, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

 private:
  void Place(const std::string& name, const std::optional<std::string>& bytes) const {
    const std::string file = path_ + "/" + name;
    ::unlink(file.c_str());
    if (!bytes) return;
    std::ofstream(file, std::ios::binary) << *bytes;
  }
  std::string path_;
};

}  // namespace fuzzing
