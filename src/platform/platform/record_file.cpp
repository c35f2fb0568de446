#include "record_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <limits>
#include <stdexcept>

namespace platform {

PosixRecordFile::PosixRecordFile(UniqueFd fd, std::string path, std::string folder,
                                 std::size_t record_length, bool new_entry, const FileCalls& calls,
                                 const BreakSignal* brk)
    : fd_(std::move(fd)),
      path_(std::move(path)),
      folder_(std::move(folder)),
      record_length_(record_length),
      folder_sync_due_(new_entry),
      calls_(calls),
      brk_(brk) {
  if (record_length_ == 0) throw std::invalid_argument(path_ + ": record length 0");
}

std::int64_t PosixRecordFile::Offset(std::int64_t n) const {
  auto length = static_cast<std::int64_t>(record_length_);
  if (n < 1 || n - 1 > std::numeric_limits<std::int64_t>::max() / length - 1)
    throw std::out_of_range(path_ + ": no record " + std::to_string(n));
  return (n - 1) * length;
}

std::string PosixRecordFile::Read(std::int64_t n) {
  std::string record(record_length_, '\0');  // past the end: zero bytes
  ReadAt(Offset(n), record);
  return record;
}

std::string PosixRecordFile::ReadRun(std::int64_t first, std::int64_t count) {
  if (count < 1) return {};
  const std::int64_t offset = Offset(first);
  Offset(first + count - 1);  // the last record must have an offset too
  std::string run(static_cast<std::size_t>(count) * record_length_, '\0');
  ReadAt(offset, run);
  return run;
}

// Fills bytes from offset on; what lies past the end of the file stays as
// it was (zero bytes).
void PosixRecordFile::ReadAt(std::int64_t offset, std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t got = ::pread(fd_.Get(), bytes.data() + done, bytes.size() - done,
                          static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw SystemError(errno, path_);
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
}

void PosixRecordFile::Write(std::int64_t n, std::string_view bytes) {
  if (bytes.size() != record_length_)
    throw std::invalid_argument(path_ + ": a record of " + std::to_string(bytes.size()) +
                                " bytes, not " + std::to_string(record_length_));
  std::int64_t offset = Offset(n);
  while (!bytes.empty()) {
    errno = 0;
    long put = calls_.Pwrite(fd_.Get(), bytes.data(), bytes.size(), offset);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) throw SystemError(errno, path_);
    if (put == 0) throw SystemError(EIO, path_);  // no progress: never loop for ever
    bytes.remove_prefix(static_cast<std::size_t>(put));
    offset += put;
  }
}

std::int64_t PosixRecordFile::SizeInBytes() {
  struct stat st {};
  if (::fstat(fd_.Get(), &st) != 0) throw SystemError(errno, path_);
  return static_cast<std::int64_t>(st.st_size);
}

void PosixRecordFile::Truncate(std::int64_t bytes) {
  for (;;) {
    if (calls_.Ftruncate(fd_.Get(), bytes) == 0) return;
    if (errno != EINTR) throw SystemError(errno, path_);
  }
}

void PosixRecordFile::Sync() {
  // A failed sync is thrown, not retried: after an error the kernel may
  // already have dropped the dirty pages, so a second success would lie.
  if (calls_.Fdatasync(fd_.Get()) != 0) throw SystemError(errno, path_);
  if (!folder_sync_due_) return;
  std::string folder = folder_.empty() ? "." : folder_;
  UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() < 0) throw SystemError(errno, folder);
  if (calls_.Fdatasync(dir.Get()) != 0) throw SystemError(errno, folder);
  folder_sync_due_ = false;
}

void PosixRecordFile::Lock(const LockWaiting& waiting) {
  // A lock has no descriptor to wait on: it is tried again every tenth of
  // a second, the wait itself blocked on the break key's pipe, so that the
  // break key ends it at once and the operator is told who holds it.
  using Clock = std::chrono::steady_clock;
  constexpr auto kRetry = std::chrono::milliseconds(100);
  const Clock::time_point start = Clock::now();
  bool told = false;
  for (;;) {
    if (::flock(fd_.Get(), LOCK_EX | LOCK_NB) == 0) return;
    if (errno != EWOULDBLOCK && errno != EINTR) throw SystemError(errno, path_);
    if (brk_ != nullptr) brk_->ThrowIfPressed();
    if (!told && Clock::now() - start >= std::chrono::seconds(1)) {
      told = true;
      if (waiting) waiting(path_);
    }
    pollfd wake{brk_ != nullptr ? brk_->Fd() : -1, POLLIN, 0};
    ::poll(&wake, 1, static_cast<int>(kRetry.count()));
  }
}

}  // namespace platform
