#include "trail/durable_files.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>
#include <vector>

namespace trail {
namespace {

std::system_error TooLarge(const std::string& path, const std::string& what) {
  return std::system_error(EFBIG, std::generic_category(), path + " (" + what + ")");
}

// The last line of a file of `size` bytes, read backwards in blocks until
// the line end before it is found. The blocks are joined once, so a long
// last line costs its length and no more.
FileTail ReadTail(ports::DiskFile& file, const std::string& path, std::int64_t size) {
  FileTail tail;
  tail.Size = size;
  tail.File = &file;
  if (size == 0) return tail;
  constexpr std::int64_t kBlock = 4096;
  std::vector<std::string> blocks;  // the last block first
  std::size_t length = 0;
  bool found_start = false;
  for (std::int64_t from = size; from > 0 && !found_start;) {
    const std::int64_t start = from > kBlock ? from - kBlock : 0;
    std::string block = file.ReadAt(start, static_cast<std::size_t>(from - start));
    if (from == size) {
      tail.Terminated = !block.empty() && block.back() == '\n';
      if (tail.Terminated) block.pop_back();
    }
    from = start;
    const std::size_t cut = block.rfind('\n');
    if (cut != std::string::npos) {
      block.erase(0, cut + 1);
      found_start = true;
    }
    length += block.size();
    if (length > static_cast<std::size_t>(kMaxLastLineBytes))
      throw TooLarge(
          path, "its last line is longer than " + std::to_string(kMaxLastLineBytes) + " bytes");
    blocks.push_back(std::move(block));
  }
  tail.LastLine.reserve(length);
  for (auto b = blocks.rbegin(); b != blocks.rend(); ++b) tail.LastLine += *b;
  return tail;
}

}  // namespace

ReplacingFile::ReplacingFile(ports::FileSystem& disk, std::string folder, std::string temp_path,
                             std::string final_path, ports::FileMode mode)
    : disk_(disk),
      folder_(std::move(folder)),
      temp_path_(std::move(temp_path)),
      final_path_(std::move(final_path)),
      file_(disk_.CreateNew(temp_path_, mode)) {}

ReplacingFile::~ReplacingFile() {
  if (renamed_) return;
  file_.reset();
  try {
    disk_.Remove(temp_path_);
  } catch (const std::system_error&) {
    // The failure that stopped the file is the one reported; a leftover
    // temporary file is never read.
  }
}

void ReplacingFile::Commit() {
  file_->Sync();
  file_.reset();
  disk_.Rename(temp_path_, final_path_);
  renamed_ = true;
  disk_.SyncFolder(folder_);
}

std::string FolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return "";
  return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

std::string HiddenBeside(std::string_view path, std::string_view suffix) {
  const std::size_t slash = path.rfind('/');
  const std::size_t name = slash == std::string_view::npos ? 0 : slash + 1;
  std::string out(path.substr(0, name));
  return out.append(".").append(path.substr(name)).append(suffix);
}

void MakeFolders(ports::FileSystem& disk, std::string_view path, unsigned mode) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const std::string folder(path);
  const std::string parent = FolderOf(folder);
  bool made = false;
  try {
    made = disk.MakeFolder(folder, mode);
  } catch (const std::system_error& e) {
    if (e.code() != std::errc::no_such_file_or_directory || parent.empty() || parent == folder)
      throw;
    MakeFolders(disk, parent, mode);
    made = disk.MakeFolder(folder, mode);
  }
  if (made) disk.SyncFolder(parent);
}

void WriteWholeFile(ports::FileSystem& disk, const std::string& folder,
                    const std::string& temp_path, const std::string& final_path,
                    std::string_view bytes) {
  ReplacingFile file(disk, folder, temp_path, final_path);
  file.File().Write(bytes);
  file.Commit();
}

void AppendLine(ports::FileSystem& disk, const std::string& folder, const std::string& path,
                const std::function<std::string(const FileTail&)>& make_line) {
  ports::OpenedForAppend opened = disk.OpenAppending(path);
  ports::DiskFile& file = *opened.File;
  const std::int64_t size = file.Size();
  const FileTail tail = ReadTail(file, path, size);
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

std::optional<std::string> ReadBounded(ports::FileSystem& disk, const std::string& path,
                                       std::int64_t limit) {
  std::unique_ptr<ports::DiskFile> file = disk.OpenReading(path);
  if (!file) return std::nullopt;
  auto too_large = [&] { return TooLarge(path, "more than " + std::to_string(limit) + " bytes"); };
  const std::int64_t size = file->Size();
  if (size > limit) throw too_large();
  std::string out;
  constexpr std::size_t kBlock = 64 * 1024;
  // The first read asks for the size the file has and one byte more, so that
  // a small file costs one read of its own size; one that grows meanwhile is
  // read on in blocks.
  std::size_t ask = static_cast<std::size_t>(std::max<std::int64_t>(size, 0)) + 1;
  for (;;) {
    // Never more than the limit allows, even from a file that grows meanwhile.
    const auto room = static_cast<std::size_t>(limit) - out.size();
    ask = std::min(ask, room + 1);
    std::string part = file->ReadAt(static_cast<std::int64_t>(out.size()), ask);
    if (part.size() > room) throw too_large();
    const bool last = part.size() < ask;
    if (out.empty())
      out = std::move(part);
    else
      out += part;
    if (last) return out;
    ask = kBlock;
  }
}

}  // namespace trail
