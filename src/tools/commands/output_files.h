// Files a tool writes: whole or not at all, and never one of the archive's.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "ports/files.h"
#include "trail/durable_files.h"

namespace commands {

// Why path cannot take a tool's output, or nothing when it can: it names,
// in any case, itself or through a symbolic link (to it or to a folder on
// the way), an archive file (CLTR.NDX, CLTR.DAT) or a file of the trail
// (GRANULOG.LOG, RAW/MANIFEST.TXT, RAW/*.raw).
std::optional<std::string> RefusedOutput(const std::string& path);

// Where a tool's output goes, by the path given with -o:
// - empty or "-": standard output (whose failure RunCommandLine reports
//   once the tool has returned);
// - a device or a pipe: written directly;
// - anything else: a regular file, which appears under its name only once
//   complete (written to a temporary file beside it, synced, renamed over
//   it, the folder synced: trail::ReplacingFile), with the permissions of
//   the file it replaces. A symbolic link is followed: the file it names is
//   replaced and the link stays.
// A refused path and every failure throw std::runtime_error ("PATH: why").
// Destroyed without Finish(), an earlier file at the path stays as it was.
class OutputFile {
 public:
  explicit OutputFile(const std::string& path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Put(std::string_view text);
  void Finish();
  // True when Finish() would put a new regular file in place of the path.
  bool ReplacesFile() const { return replacing_ != nullptr; }

 private:
  void WritePending();

  std::string path_;          // as given
  std::FILE* out_ = nullptr;  // standard output, or the device or pipe written directly
  platform::Files disk_;
  std::unique_ptr<trail::ReplacingFile> replacing_;  // the regular file that takes the path's place
  std::string pending_;                              // bytes put but not yet written to replacing_
  int error_ = 0;                                    // the first failed write's errno
};

// Makes the folder dir that a tool writes into (trail::MakeFolders). On
// failure reports it on stderr ("granulog: DIR: why") and returns false.
bool MakeOutputFolder(const std::string& dir);

// Writes bytes to path through an OutputFile. On failure reports it on
// stderr ("granulog: PATH: why") and returns false.
bool WriteFileWhole(const std::string& path, std::string_view bytes);

}  // namespace commands
