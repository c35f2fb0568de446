// Files and folders, as the program reaches them: the folder's record
// files and the files read byte by byte, and the files of the raw store,
// the event log and the tools' outputs (made new, appended to, replaced by
// rename). Failures of a real device or file are thrown as
// std::system_error whose message names the file or device. The real
// implementation lives in the platform library; tests use an in-memory one.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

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

// A file written from start to end or appended to, and read at offsets.
class DiskFile {
 public:
  virtual ~DiskFile() = default;
  // Writes all of `bytes` (a file opened for appending: at its end).
  virtual void Write(std::string_view bytes) = 0;
  // Makes what was written durable; a failure is never retried.
  virtual void Sync() = 0;
  virtual std::int64_t Size() = 0;
  // Up to `count` bytes from `offset`; fewer at the end of the file.
  virtual std::string ReadAt(std::int64_t offset, std::size_t count) = 0;
  // Cuts the file back (to undo a line that could not be completed).
  virtual void Truncate(std::int64_t length) = 0;
};

// The permissions CreateNew gives a file: `Bits` less the umask, or, with
// `Exact`, `Bits` as they are (a file that takes another's place keeps the
// permissions of the one it replaces).
struct FileMode {
  unsigned Bits = 0644;
  bool Exact = false;
};

struct OpenedForAppend {
  std::unique_ptr<DiskFile> File;
  bool Created = false;  // this open made the file
};

namespace files_detail {
class FileCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "granulog.file"; }
  std::string message(int code) const override {
    return code == 2 ? "locked by another program" : "not a regular file";
  }
};
inline const FileCategory& Category() {
  static const FileCategory category;
  return category;
}
}  // namespace files_detail

// The failure of a name that is there but is not a regular file (a device,
// a pipe, a socket) where a file is read or appended to as a DiskFile.
inline std::error_code NotRegularFile() { return {1, files_detail::Category()}; }

// The failure of an append whose file another program keeps locked.
inline std::error_code Locked() { return {2, files_detail::Category()}; }

// The record files and byte readers take a name inside the file system's
// folder (with the fallback to a name that differs only in case); the
// DiskFile operations take a path, relative to that folder or absolute.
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

  // The defaults below serve file systems that only read record files or
  // byte by byte (a label file, a stand-in of a test): they refuse with
  // ENOTSUP naming the path.

  // Makes a folder (by default mode 0755, less the umask); true when this
  // call made it, false when it is there already. ENOTDIR when the name is
  // a file.
  virtual bool MakeFolder(const std::string& path, unsigned mode = 0755) {
    (void)mode;
    throw Unsupported(path);
  }
  // A new file for writing (by default mode 0644 less the umask); EEXIST
  // when the name is taken.
  virtual std::unique_ptr<DiskFile> CreateNew(const std::string& path, FileMode mode = {}) {
    (void)mode;
    throw Unsupported(path);
  }
  // Opens for reading and appending, creating a missing file; the file is
  // locked against other appenders until the object goes. A lock another
  // program holds for more than a second fails as Locked().
  virtual OpenedForAppend OpenAppending(const std::string& path) { throw Unsupported(path); }
  // Opens for reading; nullptr when there is no such file. A name that is
  // not a regular file is refused without waiting on it: EISDIR for a
  // folder, NotRegularFile() for a device, a pipe or a socket.
  virtual std::unique_ptr<DiskFile> OpenReading(const std::string& path) {
    throw Unsupported(path);
  }
  // Replaces `to` by `from` in one step.
  virtual void Rename(const std::string& from, const std::string& to) {
    (void)from;
    throw Unsupported(to);
  }
  // Removes a file; a missing one is not an error.
  virtual void Remove(const std::string& path) { throw Unsupported(path); }
  // Makes the folder's entries (new names, renames) durable.
  virtual void SyncFolder(const std::string& path) { throw Unsupported(path); }

 private:
  static std::system_error Unsupported(const std::string& path) {
    return std::system_error(ENOTSUP, std::generic_category(), path);
  }
};

}  // namespace ports
