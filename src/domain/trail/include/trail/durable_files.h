// Crash-safe writing on the file seam (ports/files.h): a whole file that
// appears under its name complete or not at all, and appends of whole lines
// that are durable before they are reported done.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ports/files.h"

namespace trail {

// The one way a file is replaced whole: a new file that takes the place of
// `final_path` only once it is complete. It is written under `temp_path`
// in the same folder `folder` (created, with `mode`, when this object is;
// EEXIST when the name is taken); Commit() syncs it, renames it to the
// final name and syncs the folder. Until then the final name holds what it
// held before; an object destroyed uncommitted removes its temporary file.
// A failure is thrown as std::system_error naming the path; a failed
// Commit() leaves the final name as it was, or holding the new file when
// only the folder sync failed.
class ReplacingFile {
 public:
  ReplacingFile(ports::FileSystem& disk, std::string folder, std::string temp_path,
                std::string final_path, ports::FileMode mode = {});
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // The temporary file, open for writing until Commit().
  ports::DiskFile& File() { return *file_; }
  void Commit();

 private:
  ports::FileSystem& disk_;
  std::string folder_;
  std::string temp_path_;
  std::string final_path_;
  std::unique_ptr<ports::DiskFile> file_;
  bool renamed_ = false;
};

// The hidden name beside `path` under which it is written until complete:
// ".NAME" + suffix in its folder ("RAW/x.csv", ".part" -> "RAW/.x.csv.part").
std::string HiddenBeside(std::string_view path, std::string_view suffix);

// The folder of `path` ("" for a bare name, "/" for one in the root).
std::string FolderOf(std::string_view path);

// Makes the folder `path` and those missing on the way to it (with `mode`,
// less the umask), each new one made durable in the folder that holds it;
// nothing when it is there. A failure is thrown as std::system_error
// (ENOTDIR where a file is in the way).
void MakeFolders(ports::FileSystem& disk, std::string_view path, unsigned mode = 0755);

// Writes `bytes` as `final_path` through a ReplacingFile.
void WriteWholeFile(ports::FileSystem& disk, const std::string& folder,
                    const std::string& temp_path, const std::string& final_path,
                    std::string_view bytes);

// The end of a file about to be appended to.
struct FileTail {
  std::string LastLine;             // the last line, without its line end ("" in an empty file)
  bool Terminated = true;           // false when the last line has no line end (cut off)
  std::int64_t Size = 0;            // bytes in the file
  ports::DiskFile* File = nullptr;  // the open file, for a caller that must read more
};

// Appends one line to `path` (in `folder`), creating the file when it is
// missing: under the appenders' lock, `make_line` gets the file's tail and
// returns the line (without its line end); the line, preceded by a line
// end when the last line was cut off, goes down in one write, then it is
// synced, and the folder too when the file was created. On a failure
// (std::system_error) the file is cut back to its length before the append;
// a last line longer than kMaxLastLineBytes is refused (EFBIG) unread.
void AppendLine(ports::FileSystem& disk, const std::string& folder, const std::string& path,
                const std::function<std::string(const FileTail&)>& make_line);

// The trail's text files (the manifest, the event log) are read whole up to
// this size; a larger one is not the program's.
inline constexpr std::int64_t kMaxTextFileBytes = std::int64_t{256} << 20;
// A last line longer than this is not one the program wrote: appending
// after it is refused rather than read at any cost.
inline constexpr std::int64_t kMaxLastLineBytes = std::int64_t{16} << 20;

// The whole content of `path`; nullopt when there is no such file. A file
// of more than `limit` bytes is refused before any of it is read, as
// std::system_error(EFBIG) naming it; so is one that is not a regular file
// (ports::FileSystem::OpenReading).
std::optional<std::string> ReadBounded(ports::FileSystem& disk, const std::string& path,
                                       std::int64_t limit);

}  // namespace trail
