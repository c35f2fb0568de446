#include "byte_reader.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "state/program_end.h"

namespace platform {
namespace {

class ReadFailureCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "granulog.read"; }
  std::string message(int value) const override {
    switch (static_cast<ReadFailure>(value)) {
      case ReadFailure::NoWriter:
        return "No program writes to the pipe";
      case ReadFailure::NotAFile:
        return "Not a regular file, pipe or character device";
    }
    return "Cannot be read";
  }
};

}  // namespace

std::error_code MakeErrorCode(ReadFailure failure) {
  static const ReadFailureCategory category;
  return {static_cast<int>(failure), category};
}

void FileByteReader::WaitReadable() {
  for (;;) {
    if (brk_ != nullptr) brk_->ThrowIfPressed();
    struct pollfd fds[2] = {{fd_.Get(), POLLIN, 0}, {brk_ != nullptr ? brk_->Fd() : -1, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      throw SystemError(errno, name_);
    }
    if (fds[1].revents != 0) throw state::ProgramEnd::Break();
    if (fds[0].revents != 0) return;  // data, or the writer has gone (a read says which)
  }
}

void FileByteReader::Fill() {
  if (brk_ != nullptr) brk_->ThrowIfPressed();
  if (delivered_ >= kMaxReadBytes) throw SystemError(EFBIG, name_);
  const std::size_t room = std::min(buffer_.size(), kMaxReadBytes - delivered_);
  for (;;) {
    ssize_t n = ::read(fd_.Get(), buffer_.data(), room);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      WaitReadable();
      continue;
    }
    if (n < 0) throw SystemError(errno, name_);
    // A pipe read without blocking ends at once when nobody has it open
    // for writing: say so rather than pass it off as an empty file.
    if (n == 0 && is_pipe_ && delivered_ == 0)
      throw std::system_error(MakeErrorCode(ReadFailure::NoWriter), name_);
    pos_ = 0;
    size_ = static_cast<std::size_t>(n);
    delivered_ += size_;
    at_end_ = n == 0;
    return;
  }
}

}  // namespace platform
