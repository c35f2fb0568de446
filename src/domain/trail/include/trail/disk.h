// The file operations of the raw store, the event log and the files the
// tools write, behind a small
// seam so that tests can fail any one of them (an in-memory disk), and the
// real implementation on POSIX calls.
//
// Every failure is thrown as a std::system_error whose what() names the
// path ("RAW/MANIFEST.TXT: No space left on device").
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace trail {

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

class Disk {
 public:
  virtual ~Disk() = default;
  // Makes a folder (by default mode 0755, less the umask); true when this
  // call made it, false when it is there already. ENOTDIR when the name is
  // a file.
  virtual bool MakeFolder(const std::string& path, unsigned mode = 0755) = 0;
  // A new file for writing (by default mode 0644 less the umask); EEXIST
  // when the name is taken.
  virtual std::unique_ptr<DiskFile> CreateNew(const std::string& path, FileMode mode = {}) = 0;
  // Opens for reading and appending, creating a missing file; the file is
  // locked against other appenders until the object goes. A lock another
  // program holds for more than a second fails as Locked().
  virtual OpenedForAppend OpenAppending(const std::string& path) = 0;
  // Opens for reading; nullptr when there is no such file. A name that is
  // not a regular file is refused without waiting on it: EISDIR for a
  // folder, NotRegularFile() for a device, a pipe or a socket.
  virtual std::unique_ptr<DiskFile> OpenReading(const std::string& path) = 0;
  // Replaces `to` by `from` in one step.
  virtual void Rename(const std::string& from, const std::string& to) = 0;
  // Removes a file; a missing one is not an error.
  virtual void Remove(const std::string& path) = 0;
  // Makes the folder's entries (new names, renames) durable.
  virtual void SyncFolder(const std::string& path) = 0;
};

// The real disk. `durable` false skips every sync, for measurements only.
class PosixDisk : public Disk {
 public:
  explicit PosixDisk(bool durable = true) : durable_(durable) {}
  bool MakeFolder(const std::string& path, unsigned mode = 0755) override;
  std::unique_ptr<DiskFile> CreateNew(const std::string& path, FileMode mode = {}) override;
  OpenedForAppend OpenAppending(const std::string& path) override;
  std::unique_ptr<DiskFile> OpenReading(const std::string& path) override;
  void Rename(const std::string& from, const std::string& to) override;
  void Remove(const std::string& path) override;
  void SyncFolder(const std::string& path) override;

 private:
  bool durable_;
};

// The failure of a name that is there but is not a regular file (a device,
// a pipe, a socket) where the trail reads or appends to one.
std::error_code NotRegularFile();

// The failure of an append whose file another program keeps locked.
std::error_code Locked();

// The reason of a failure without the path it names ("No space left on
// device"), for messages that name the place themselves.
std::string FailureReason(const std::exception& e);

// `name` inside `folder`; the folder "." or "" leaves the name alone.
std::string PathIn(std::string_view folder, std::string_view name);

}  // namespace trail
