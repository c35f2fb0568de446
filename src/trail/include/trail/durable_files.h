// Crash-safe writing on the disk seam: a whole file that appears under its
// name complete or not at all, and appends of whole lines that are durable
// before they are reported done.
#pragma once

#include <cstdint>
#include <functional>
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
// (std::system_error) the file is cut back to its length before the append.
void AppendLine(Disk& disk, const std::string& folder, const std::string& path,
                const std::function<std::string(const FileTail&)>& make_line);

// The whole content of a file that is open for reading.
std::string ReadWhole(DiskFile& file);

}  // namespace trail
