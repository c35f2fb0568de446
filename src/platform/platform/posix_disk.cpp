// The files of the raw store, the event log and the tools' outputs: made
// new, appended to under a lock, read at offsets, renamed and removed.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "folder_names.h"
#include "platform/platform.h"
#include "posix_util.h"

namespace platform {
namespace {

class PosixFile : public ports::DiskFile {
 public:
  PosixFile(int fd, std::string path, FileCalls calls)
      : fd_(fd), path_(std::move(path)), calls_(std::move(calls)) {}
  // Closing after a sync cannot lose data; an error here has nothing left to report.
  ~PosixFile() override { ::close(fd_); }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  void Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw SystemError(errno, path_);
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  void Sync() override {
    if (calls_.Fdatasync(fd_) != 0) throw SystemError(errno, path_);
  }
  std::int64_t Size() override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throw SystemError(errno, path_);
    return st.st_size;
  }
  std::string ReadAt(std::int64_t offset, std::size_t count) override {
    std::string out(count, '\0');
    std::size_t got = 0;
    while (got < count) {
      const ssize_t n = ::pread(fd_, out.data() + got, count - got, offset + got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw SystemError(errno, path_);
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    return out;
  }
  void Truncate(std::int64_t length) override {
    if (calls_.Ftruncate(fd_, length) != 0) throw SystemError(errno, path_);
  }

 private:
  int fd_;
  std::string path_;
  FileCalls calls_;
};

// A regular file is what may be read or appended to as a DiskFile; anything
// else is refused by name (a folder as EISDIR, as the system gives it).
void RequireRegular(int fd, const std::string& path) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw SystemError(errno, path);
  if (S_ISDIR(st.st_mode)) throw SystemError(EISDIR, path);
  if (!S_ISREG(st.st_mode)) throw std::system_error(ports::NotRegularFile(), path);
}

int OpenChecked(const std::string& path, int flags, mode_t mode = 0) {
  int fd;
  do fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

std::string Files::PathOf(const std::string& path) const {
  if (!path.empty() && path.front() == '/') return path;
  return PathIn(folder_, path);
}

bool Files::MakeFolder(const std::string& name, unsigned mode) {
  const std::string path = PathOf(name);
  if (::mkdir(path.c_str(), mode & 07777) == 0) return true;
  if (errno != EEXIST) throw SystemError(errno, path);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) throw SystemError(errno, path);
  if (!S_ISDIR(st.st_mode)) throw SystemError(ENOTDIR, path);
  return false;
}

std::unique_ptr<ports::DiskFile> Files::CreateNew(const std::string& name, ports::FileMode mode) {
  const std::string path = PathOf(name);
  const int fd = OpenChecked(path, O_WRONLY | O_CREAT | O_EXCL, mode.Bits & 07777);
  if (fd < 0) throw SystemError(errno, path);
  auto file = std::make_unique<PosixFile>(fd, path, calls_);
  if (mode.Exact && ::fchmod(fd, mode.Bits & 07777) != 0) {
    const int error = errno;
    file.reset();
    ::unlink(path.c_str());
    throw SystemError(error, path);
  }
  return file;
}

ports::OpenedForAppend Files::OpenAppending(const std::string& name) {
  const std::string path = PathOf(name);
  ports::OpenedForAppend out;
  int fd = OpenChecked(path, O_RDWR | O_APPEND);
  if (fd < 0 && errno == ENOENT) {
    fd = OpenChecked(path, O_RDWR | O_APPEND | O_CREAT | O_EXCL, 0644);
    out.Created = fd >= 0;
    if (fd < 0 && errno == EEXIST) fd = OpenChecked(path, O_RDWR | O_APPEND);
  }
  if (fd < 0) throw SystemError(errno, path);
  out.File = std::make_unique<PosixFile>(fd, path, calls_);
  RequireRegular(fd, path);
  // Two runs in one folder take turns; the lock goes with the descriptor.
  // A run holds it for one line; one that holds it longer is not waited
  // for beyond a second, so that the trail never keeps the operator from
  // the screen: the line is then missed, and said so.
  constexpr int kRetryMs = 50;
  for (int waited = 0;; waited += kRetryMs) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return out;
    if (errno != EWOULDBLOCK && errno != EINTR) throw SystemError(errno, path);
    if (waited >= 1000) throw std::system_error(ports::Locked(), path);
    ::poll(nullptr, 0, kRetryMs);
  }
}

std::unique_ptr<ports::DiskFile> Files::OpenReading(const std::string& name) {
  const std::string path = PathOf(name);
  // Not blocking: a pipe under the name must not hold the open up.
  const int fd = OpenChecked(path, O_RDONLY | O_NONBLOCK);
  if (fd < 0 && errno == ENOENT) return nullptr;
  if (fd < 0) throw SystemError(errno, path);
  auto file = std::make_unique<PosixFile>(fd, path, calls_);
  RequireRegular(fd, path);
  return file;
}

void Files::Rename(const std::string& from, const std::string& to) {
  const std::string target = PathOf(to);
  if (::rename(PathOf(from).c_str(), target.c_str()) != 0) throw SystemError(errno, target);
}

void Files::Remove(const std::string& name) {
  const std::string path = PathOf(name);
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw SystemError(errno, path);
}

void Files::SyncFolder(const std::string& name) {
  const std::string path = PathOf(name);
  const int fd = OpenChecked(path.empty() ? "." : path, O_RDONLY | O_DIRECTORY);
  if (fd < 0) throw SystemError(errno, name);
  const int synced = calls_.Fsync(fd);
  const int error = errno;
  ::close(fd);
  if (synced != 0) throw SystemError(error, name);
}

}  // namespace platform
