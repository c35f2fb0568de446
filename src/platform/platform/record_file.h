// A file of fixed-length records on pread/pwrite.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/ports.h"
#include "platform/platform.h"
#include "posix_util.h"

namespace platform {

class PosixRecordFile : public console::RecordFile {
 public:
  // `new_entry`: the file's folder entry may not be durable yet (this open
  // made the file, or found it empty, as a run stopped before its first
  // sync leaves it), so the first Sync() also syncs the folder. `calls` are
  // the system calls to use (all set).
  PosixRecordFile(UniqueFd fd, std::string path, std::string folder, std::size_t record_length,
                  bool new_entry, const FileCalls& calls, const BreakSignal* brk = nullptr);

  // Record n >= 1; std::out_of_range for n < 1.
  std::string Read(std::int64_t n) override;
  // One pread loop for the whole run.
  std::string ReadRun(std::int64_t first, std::int64_t count) override;
  // std::invalid_argument unless bytes is one record long.
  void Write(std::int64_t n, std::string_view bytes) override;
  std::int64_t SizeInBytes() override;
  void Truncate(std::int64_t bytes) override;
  void Sync() override;
  // flock(LOCK_EX), waited for beside the break key (brk, when given);
  // released when the descriptor is closed.
  void Lock(const LockWaiting& waiting) override;

 private:
  std::int64_t Offset(std::int64_t n) const;
  void ReadAt(std::int64_t offset, std::string& bytes);

  UniqueFd fd_;
  std::string path_;
  std::string folder_;
  std::size_t record_length_;
  bool folder_sync_due_;
  FileCalls calls_;
  const BreakSignal* brk_;
};

}  // namespace platform
