// Text files read byte by byte, and the folder's record files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "byte_reader.h"
#include "folder_names.h"
#include "platform/platform.h"
#include "posix_util.h"
#include "record_file.h"

namespace platform {
namespace {

FileCalls WithDefaults(FileCalls calls) {
  if (!calls.Pwrite)
    calls.Pwrite = [](int fd, const void* data, std::size_t count, std::int64_t offset) -> long {
      return ::pwrite(fd, data, count, static_cast<off_t>(offset));
    };
  if (!calls.Ftruncate)
    calls.Ftruncate = [](int fd, std::int64_t length) {
      return ::ftruncate(fd, static_cast<off_t>(length));
    };
  if (!calls.Fdatasync) calls.Fdatasync = [](int fd) { return ::fdatasync(fd); };
  if (!calls.Fsync) calls.Fsync = [](int fd) { return ::fsync(fd); };
  return calls;
}

// "name: not a regular file" for a device, a FIFO or a socket.
std::system_error NotRegularFile(const std::string& path) {
  return std::system_error(ports::NotRegularFile(), path);
}

}  // namespace

FileCalls WithoutSyncs() {
  FileCalls calls;
  calls.Fdatasync = [](int) { return 0; };
  calls.Fsync = [](int) { return 0; };
  return calls;
}

Files::Files(std::string folder, FileCalls calls, const BreakSignal* brk)
    : folder_(std::move(folder)), calls_(WithDefaults(std::move(calls))), brk_(brk) {}

std::unique_ptr<console::ByteReader> Files::OpenForReading(std::string_view name) {
  // Without blocking: a pipe with no writer would otherwise hold the open
  // until one comes, beyond the reach of the break key.
  constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  std::string path = PathIn(folder_, name);
  int fd = ::open(path.c_str(), kFlags);
  if (fd < 0 && errno == ENOENT) {
    std::optional<std::string> other = FindIgnoringCase(folder_, name);
    if (!other) return nullptr;
    path = PathIn(folder_, *other);
    fd = ::open(path.c_str(), kFlags);
    if (fd < 0 && errno == ENOENT) return nullptr;  // removed meanwhile
  }
  if (fd < 0) throw SystemError(errno, path);
  UniqueFd owned(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw SystemError(errno, path);
  if (S_ISDIR(st.st_mode)) throw SystemError(EISDIR, path);
  if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode) && !S_ISCHR(st.st_mode))
    throw std::system_error(MakeErrorCode(ReadFailure::NotAFile), path);
  return std::make_unique<FileByteReader>(std::move(owned), path, S_ISFIFO(st.st_mode), brk_);
}

std::unique_ptr<console::RecordFile> Files::OpenRecordFile(std::string_view name,
                                                           std::size_t record_length) {
  std::string path = PathIn(folder_, name);
  bool created = false;
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0 && errno == ENOENT) {
    if (std::optional<std::string> other = FindIgnoringCase(folder_, name)) {
      path = PathIn(folder_, *other);
      fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    }
  }
  if (fd < 0 && errno == ENOENT) {
    path = PathIn(folder_, UpperCase(name));
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd >= 0) {
      created = true;
    } else if (errno == EEXIST) {
      fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    }
  }
  if (fd < 0) throw SystemError(errno, path);
  UniqueFd owned(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw SystemError(errno, path);
  if (S_ISDIR(st.st_mode)) throw SystemError(EISDIR, path);
  // An empty file may be one that a run stopped before its first sync
  // created: its folder entry is made durable too.
  const bool new_entry = created || st.st_size == 0;
  return std::make_unique<PosixRecordFile>(std::move(owned), path, folder_, record_length,
                                           new_entry, calls_, brk_);
}

std::unique_ptr<console::RecordFile> Files::OpenRecordFileForReading(std::string_view name,
                                                                     std::size_t record_length) {
  std::string path = PathIn(folder_, name);
  struct stat st {};
  int got = ::stat(path.c_str(), &st);
  if (got != 0 && errno == ENOENT) {
    std::optional<std::string> other = FindIgnoringCase(folder_, name);
    if (!other) return nullptr;
    path = PathIn(folder_, *other);
    got = ::stat(path.c_str(), &st);
    if (got != 0 && errno == ENOENT) return nullptr;
  }
  if (got != 0) throw SystemError(errno, path);
  if (S_ISDIR(st.st_mode)) throw SystemError(EISDIR, path);
  if (!S_ISREG(st.st_mode)) throw NotRegularFile(path);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0 && errno == ENOENT) return nullptr;  // removed meanwhile
  if (fd < 0) throw SystemError(errno, path);
  UniqueFd owned(fd);
  if (::fstat(fd, &st) != 0) throw SystemError(errno, path);
  if (!S_ISREG(st.st_mode)) throw NotRegularFile(path);
  return std::make_unique<PosixRecordFile>(std::move(owned), path, folder_, record_length, false,
                                           calls_);
}

}  // namespace platform
