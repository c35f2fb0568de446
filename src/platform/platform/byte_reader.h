// Files read byte by byte: capture and label files, which may also be a
// pipe or a character device that another program feeds.
#pragma once

#include <cstddef>
#include <string>
#include <system_error>
#include <vector>

#include "console/ports.h"
#include "platform/platform.h"
#include "posix_util.h"

namespace platform {

// No file of this program needs more than this read from it; beyond, the
// read fails with EFBIG, so an endless source costs bounded memory.
inline constexpr std::size_t kMaxReadBytes = 1 << 20;

// Reasons of our own for a file that cannot be read.
enum class ReadFailure {
  NoWriter = 1,  // a pipe that nobody writes to
  NotAFile,      // neither a regular file, a pipe nor a character device
};
std::error_code MakeErrorCode(ReadFailure failure);

// Reads in large blocks. A pipe or device is read without blocking: a
// read that would block waits in poll() beside the break pipe (brk may be
// null: no break key). The break key is looked at before every block.
// Every failure is a std::system_error naming the file; the break key
// throws state::ProgramEnd::Break().
class FileByteReader : public console::ByteReader {
 public:
  FileByteReader(UniqueFd fd, std::string name, bool is_pipe, const BreakSignal* brk)
      : fd_(std::move(fd)), name_(std::move(name)), is_pipe_(is_pipe), brk_(brk) {}

  int Next() override {
    if (pos_ == size_) {
      if (at_end_) return -1;
      Fill();
      if (pos_ == size_) return -1;
    }
    return static_cast<unsigned char>(buffer_[pos_++]);
  }

 private:
  void Fill();
  void WaitReadable();

  UniqueFd fd_;
  std::string name_;
  bool is_pipe_;
  const BreakSignal* brk_;
  std::vector<char> buffer_ = std::vector<char>(64 * 1024);
  std::size_t pos_ = 0;
  std::size_t size_ = 0;
  std::size_t delivered_ = 0;
  bool at_end_ = false;
};

}  // namespace platform
