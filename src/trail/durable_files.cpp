#include "trail/durable_files.h"

#include <system_error>

namespace trail {
namespace {

// The last line of a file of `size` bytes, read backwards in blocks until
// the line end before it is found.
FileTail ReadTail(DiskFile& file, std::int64_t size) {
  FileTail tail;
  tail.Size = size;
  tail.File = &file;
  if (size == 0) return tail;
  std::string text;
  std::int64_t from = size;
  constexpr std::int64_t kBlock = 4096;
  for (;;) {
    const std::int64_t start = from > kBlock ? from - kBlock : 0;
    text.insert(0, file.ReadAt(start, static_cast<std::size_t>(from - start)));
    from = start;
    tail.Terminated = !text.empty() && text.back() == '\n';
    const std::size_t body_end = tail.Terminated ? text.size() - 1 : text.size();
    const std::size_t cut = text.rfind('\n', body_end == 0 ? 0 : body_end - 1);
    if (cut != std::string::npos && cut < body_end) {
      tail.LastLine = text.substr(cut + 1, body_end - cut - 1);
      return tail;
    }
    if (from == 0) {
      tail.LastLine = text.substr(0, body_end);
      return tail;
    }
  }
}

}  // namespace

void WriteWholeFile(Disk& disk, const std::string& folder, const std::string& temp_path,
                    const std::string& final_path, std::string_view bytes) {
  auto file = disk.CreateNew(temp_path);
  try {
    file->Write(bytes);
    file->Sync();
    file.reset();
    disk.Rename(temp_path, final_path);
  } catch (const std::system_error&) {
    file.reset();
    try {
      disk.Remove(temp_path);
    } catch (const std::system_error&) {
      // The first failure is the one to report; a leftover temporary file
      // is never read.
    }
    throw;
  }
  disk.SyncFolder(folder);
}

void AppendLine(Disk& disk, const std::string& folder, const std::string& path,
                const std::function<std::string(const FileTail&)>& make_line) {
  OpenedForAppend opened = disk.OpenAppending(path);
  DiskFile& file = *opened.File;
  const std::int64_t size = file.Size();
  const FileTail tail = ReadTail(file, size);
  std::string bytes = tail.Terminated ? "" : "\n";
  bytes += make_line(tail);
  bytes += '\n';
  try {
    file.Write(bytes);
    file.Sync();
    if (opened.Created) disk.SyncFolder(folder);
  } catch (const std::system_error&) {
    try {
      file.Truncate(size);
    } catch (const std::system_error&) {
      // Reported through the first failure.
    }
    throw;
  }
}

std::string ReadWhole(DiskFile& file) {
  std::string out;
  constexpr std::size_t kBlock = 64 * 1024;
  for (;;) {
    std::string part = file.ReadAt(static_cast<std::int64_t>(out.size()), kBlock);
    out += part;
    if (part.size() < kBlock) return out;
  }
}

}  // namespace trail
