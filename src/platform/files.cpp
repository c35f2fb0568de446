// Text files read byte by byte, and the folder's record files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "folder_names.h"
#include "platform/platform.h"
#include "posix_util.h"
#include "record_file.h"

namespace platform {
namespace {

// Reads in large blocks: capture and label files are read byte by byte.
class FileByteReader : public console::ByteReader {
 public:
  FileByteReader(UniqueFd fd, std::string name) : fd_(std::move(fd)), name_(std::move(name)) {}

  int Next() override {
    if (pos_ == size_) {
      if (at_end_) return -1;
      Fill();
      if (pos_ == size_) return -1;
    }
    return static_cast<unsigned char>(buffer_[pos_++]);
  }

 private:
  void Fill() {
    for (;;) {
      ssize_t n = ::read(fd_.Get(), buffer_.data(), buffer_.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw SystemError(errno, name_);
      pos_ = 0;
      size_ = static_cast<std::size_t>(n);
      at_end_ = n == 0;
      return;
    }
  }

  UniqueFd fd_;
  std::string name_;
  std::vector<char> buffer_ = std::vector<char>(64 * 1024);
  std::size_t pos_ = 0;
  std::size_t size_ = 0;
  bool at_end_ = false;
};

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
  return calls;
}

// "name: not a regular file" for a device, a FIFO or a socket.
class NotRegularCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "granulog.file"; }
  std::string message(int) const override { return "not a regular file"; }
};

std::system_error NotRegularFile(const std::string& path) {
  static const NotRegularCategory category;
  return std::system_error(1, category, path);
}

}  // namespace

Files::Files(std::string folder, FileCalls calls)
    : folder_(std::move(folder)), calls_(WithDefaults(std::move(calls))) {}

std::unique_ptr<console::ByteReader> Files::OpenForReading(std::string_view name) {
  std::string path = PathIn(folder_, name);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0 && errno == ENOENT) {
    std::optional<std::string> other = FindIgnoringCase(folder_, name);
    if (!other) return nullptr;
    path = PathIn(folder_, *other);
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0 && errno == ENOENT) return nullptr;  // removed meanwhile
  }
  if (fd < 0) throw SystemError(errno, path);
  UniqueFd owned(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw SystemError(errno, path);
  if (S_ISDIR(st.st_mode)) throw SystemError(EISDIR, path);
  return std::make_unique<FileByteReader>(std::move(owned), path);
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
  return std::make_unique<PosixRecordFile>(std::move(owned), path, folder_, record_length, created,
                                           calls_);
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
