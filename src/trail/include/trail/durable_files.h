// Crash-safe writing on the disk seam: a whole file that appears under its
// name complete or not at all, and appends of whole lines that are durable
// before they are reported done.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "trail/disk.h"

namespace trail {

// Writes `bytes` as `final_path` through `temp_path` in the same folder:
// create the temporary file, write, sync, rename it to the final name, sync
// the folder. A failure (thrown as std::system_error) leaves the final name
// as it was before, or holding all of `bytes` when only the folder sync
// failed; the temporary file is removed.
void WriteWholeFile(Disk& disk, const std::string& folder, const std::string& temp_path,
                    const std::string& final_path, std::string_view bytes);

// The end of a file about to be appended to.
struct FileTail {
  std::string LastLine;      // the last line, without its line end ("" in an empty file)
  bool Terminated = true;    // false when the last line has no line end (cut off)
  std::int64_t Size = 0;     // bytes in the file
  DiskFile* File = nullptr;  // the open file, for a caller that must read more
};

// Appends one line to `path` (in `folder`), creating the file when it is
// missing: under the appenders' lock, `make_line` gets the file's tail and
// returns the line (without its line end); the line, preceded by a line
// end when the last line was cut off, goes down in one write, then it is
// synced, and the folder too when the file was created. On a failure
// (std::system_error) the file is cut back to its length before the append;
// a last line longer than kMaxLastLineBytes is refused (EFBIG) unread.
void AppendLine(Disk& disk, const std::string& folder, const std::string& path,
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
// (Disk::OpenReading).
std::optional<std::string> ReadBounded(Disk& disk, const std::string& path, std::int64_t limit);

}  // namespace trail
