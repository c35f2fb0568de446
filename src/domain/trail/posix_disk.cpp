// The one file of the trail that touches the operating system.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "trail/disk.h"

namespace trail {
namespace {

std::system_error Failure(int error, const std::string& path) {
  return std::system_error(error, std::generic_category(), path);
}

class PosixFile : public DiskFile {
 public:
  PosixFile(int fd, std::string path, bool durable)
      : fd_(fd), path_(std::move(path)), durable_(durable) {}
  // Closing after a sync cannot lose data; an error here has nothing left to report.
  ~PosixFile() override { ::close(fd_); }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  void Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw Failure(errno, path_);
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  void Sync() override {
    if (durable_ && ::fdatasync(fd_) != 0) throw Failure(errno, path_);
  }
  std::int64_t Size() override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throw Failure(errno, path_);
    return st.st_size;
  }
  std::string ReadAt(std::int64_t offset, std::size_t count) override {
    std::string out(count, '\0');
    std::size_t got = 0;
    while (got < count) {
      const ssize_t n = ::pread(fd_, out.data() + got, count - got, offset + got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw Failure(errno, path_);
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    return out;
  }
  void Truncate(std::int64_t length) override {
    if (::ftruncate(fd_, length) != 0) throw Failure(errno, path_);
  }

 private:
  int fd_;
  std::string path_;
  bool durable_;
};

class TrailCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "trail"; }
  std::string message(int code) const override {
    return code == 2 ? "locked by another program" : "not a regular file";
  }
};

// A regular file is what the trail may read or append to; anything else is
// refused by name (a folder as EISDIR, as the system gives it).
void RequireRegular(int fd, const std::string& path) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw Failure(errno, path);
  if (S_ISDIR(st.st_mode)) throw Failure(EISDIR, path);
  if (!S_ISREG(st.st_mode)) throw std::system_error(NotRegularFile(), path);
}

int OpenChecked(const std::string& path, int flags, mode_t mode = 0) {
  int fd;
  do fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

bool PosixDisk::MakeFolder(const std::string& path, unsigned mode) {
  if (::mkdir(path.c_str(), mode & 07777) == 0) return true;
  if (errno != EEXIST) throw Failure(errno, path);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) throw Failure(errno, path);
  if (!S_ISDIR(st.st_mode)) throw Failure(ENOTDIR, path);
  return false;
}

std::unique_ptr<DiskFile> PosixDisk::CreateNew(const std::string& path, FileMode mode) {
  const int fd = OpenChecked(path, O_WRONLY | O_CREAT | O_EXCL, mode.Bits & 07777);
  if (fd < 0) throw Failure(errno, path);
  auto file = std::make_unique<PosixFile>(fd, path, durable_);
  if (mode.Exact && ::fchmod(fd, mode.Bits & 07777) != 0) {
    const int error = errno;
    file.reset();
    ::unlink(path.c_str());
    throw Failure(error, path);
  }
  return file;
}

OpenedForAppend PosixDisk::OpenAppending(const std::string& path) {
  OpenedForAppend out;
  int fd = OpenChecked(path, O_RDWR | O_APPEND);
  if (fd < 0 && errno == ENOENT) {
    fd = OpenChecked(path, O_RDWR | O_APPEND | O_CREAT | O_EXCL, 0644);
    out.Created = fd >= 0;
    if (fd < 0 && errno == EEXIST) fd = OpenChecked(path, O_RDWR | O_APPEND);
  }
  if (fd < 0) throw Failure(errno, path);
  out.File = std::make_unique<PosixFile>(fd, path, durable_);
  RequireRegular(fd, path);
  // Two runs in one folder take turns; the lock goes with the descriptor.
  // A run holds it for one line; one that holds it longer is not waited
  // for beyond a second, so that the trail never keeps the operator from
  // the screen: the line is then missed, and said so.
  constexpr int kRetryMs = 50;
  for (int waited = 0;; waited += kRetryMs) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return out;
    if (errno != EWOULDBLOCK && errno != EINTR) throw Failure(errno, path);
    if (waited >= 1000) throw std::system_error(Locked(), path);
    ::poll(nullptr, 0, kRetryMs);
  }
}

std::unique_ptr<DiskFile> PosixDisk::OpenReading(const std::string& path) {
  // Not blocking: a pipe under the name must not hold the open up.
  const int fd = OpenChecked(path, O_RDONLY | O_NONBLOCK);
  if (fd < 0 && errno == ENOENT) return nullptr;
  if (fd < 0) throw Failure(errno, path);
  auto file = std::make_unique<PosixFile>(fd, path, durable_);
  RequireRegular(fd, path);
  return file;
}

void PosixDisk::Rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) throw Failure(errno, to);
}

void PosixDisk::Remove(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw Failure(errno, path);
}

void PosixDisk::SyncFolder(const std::string& path) {
  if (!durable_) return;
  const int fd = OpenChecked(path.empty() ? "." : path, O_RDONLY | O_DIRECTORY);
  if (fd < 0) throw Failure(errno, path);
  const int synced = ::fsync(fd);
  const int error = errno;
  ::close(fd);
  if (synced != 0) throw Failure(error, path);
}

namespace {
const TrailCategory& Category() {
  static const TrailCategory category;
  return category;
}
}  // namespace

std::error_code NotRegularFile() { return {1, Category()}; }

std::error_code Locked() { return {2, Category()}; }

std::string FailureReason(const std::exception& e) {
  if (const auto* s = dynamic_cast<const std::system_error*>(&e)) return s->code().message();
  return e.what();
}

std::string PathIn(std::string_view folder, std::string_view name) {
  if (folder.empty() || folder == ".") return std::string(name);
  std::string out(folder);
  if (out.back() != '/') out += '/';
  return out.append(name);
}

}  // namespace trail
