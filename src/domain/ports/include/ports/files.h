// Files of the current folder, as the program reaches them.
// Failures of a real device or file are thrown as std::system_error whose
// message names the file or device. The real implementations live in the
// platform library; tests use fakes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ports {

// A file read byte by byte.
class ByteReader {
 public:
  virtual ~ByteReader() = default;
  // The next byte 0..255, or -1 at the physical end of the file.
  // Throws std::system_error on a read error.
  virtual int Next() = 0;
};

// A file of fixed-length records; record n (from 1) at offset (n-1) * length.
class RecordFile {
 public:
  virtual ~RecordFile() = default;
  // Record n; bytes beyond the end of the file read as zero bytes.
  virtual std::string Read(std::int64_t n) = 0;
  // Records first .. first + count - 1 end to end, as one read where the
  // file allows it (the archive tools and the save's look-up read many in
  // a row); bytes beyond the end read as zero bytes. The default reads them
  // one by one.
  virtual std::string ReadRun(std::int64_t first, std::int64_t count) {
    std::string run;
    for (std::int64_t n = first; n < first + count; ++n) run += Read(n);
    return run;
  }
  // Writes record n (exactly one record length of bytes), lengthening the
  // file where needed. Throws std::system_error (ENOSPC, EIO, ...).
  virtual void Write(std::int64_t n, std::string_view bytes) = 0;
  virtual std::int64_t SizeInBytes() = 0;
  // Cuts the file back to a length (to undo a partial save).
  virtual void Truncate(std::int64_t bytes) = 0;
  // Makes what was written durable (and the folder entry of a file that
  // this open created or found empty).
  virtual void Sync() = 0;
  // Called once when a wait for a lock has lasted a second, with the name
  // of the file another program holds.
  using LockWaiting = std::function<void(std::string_view file)>;
  // Waits until no other run holds the file, then holds it until this
  // RecordFile is closed: two runs in one folder take turns. The wait
  // ends at the break key (state::ProgramEnd::Break is thrown) and tells
  // `waiting` after a second. Throws std::system_error naming the file.
  // The default serves in-memory files, which no other run reaches.
  virtual void Lock(const LockWaiting& waiting) { (void)waiting; }
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens a file of the current folder for reading; when the exact name is
  // absent, a file whose name differs only in case is used. nullopt (no
  // reader) when there is none; std::system_error for any other failure.
  virtual std::unique_ptr<ByteReader> OpenForReading(std::string_view name) = 0;
  // Opens a record file for reading and writing, creating it (upper-case
  // name) when missing. Throws std::system_error naming the file.
  virtual std::unique_ptr<RecordFile> OpenRecordFile(std::string_view name,
                                                     std::size_t record_length) = 0;
  // Opens an existing record file for reading only, the name matched as by
  // OpenForReading; nullptr when there is none. Nothing is created, and
  // writing through it fails. Throws std::system_error naming the file when
  // it cannot be opened or is not a regular file (a device, a FIFO). The
  // default serves in-memory folders: an existing file opened as above.
  virtual std::unique_ptr<RecordFile> OpenRecordFileForReading(std::string_view name,
                                                               std::size_t record_length) {
    if (!OpenForReading(name)) return nullptr;
    return OpenRecordFile(name, record_length);
  }
};

}  // namespace ports
