// The only code that touches the operating system: the terminal front end
// and keyboard, the serial ports, the printer, the clock and the files.
// Each class implements a port of console/ports.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/ports.h"
#include "settings/settings.h"

namespace platform {

// Ctrl+C, the break key. Its SIGINT handler writes to a pipe that every
// blocking wait of the program also watches, so a wait for a key or for the
// instrument ends at once; the wait then throws state::ProgramEnd::Break().
class BreakSignal {
 public:
  BreakSignal();   // installs the handler
  ~BreakSignal();  // restores the previous handler
  BreakSignal(const BreakSignal&) = delete;
  BreakSignal& operator=(const BreakSignal&) = delete;
  int Fd() const;        // readable once the break key was pressed
  bool Pressed() const;  // without waiting
  void ThrowIfPressed() const;
};

// The 80 x 25 screen model drawn by ncursesw, and the keyboard. Creating it
// takes over the terminal; Restore() (also run by the destructor, at exit
// and from the fatal-signal handlers) gives it back, leaving the last
// screen readable. Throws std::runtime_error when standard input or output
// is not a terminal or the terminal type is unknown.
class Terminal : public console::DisplayPort, public console::KeyboardPort {
 public:
  explicit Terminal(const BreakSignal& brk);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void Show(const console::Screen& screen) override;
  // Draws only when no key waits (see DisplayPort::ShowBeforeKey).
  void ShowBeforeKey(const console::Screen& screen) override;
  // At most two bells between two screens shown.
  void Bell() override;
  // A waiting key is handed out only while the break key was not pressed.
  // At most PendingKeys::kCapacity keys wait; more are dropped with a bell.
  std::optional<console::Key> TakeKey() override;
  bool WaitForKey(std::optional<std::chrono::milliseconds> timeout) override;
  // Drops the waiting keys and what the terminal still holds unread.
  void DiscardTyped() override;

  // Leaves curses mode; idempotent and safe to call from a signal handler path.
  void Restore();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// COM1 and COM2 on the devices of the settings, 9600 8N1 raw, exclusive;
// reads end at the break key. A line's Wait() also watches keyboard_fd (the
// terminal's input; -1: none) and reports a key there, which the Terminal
// then reads; a keyboard that hangs up is no longer watched.
class SerialPorts : public console::SerialPorts {
 public:
  explicit SerialPorts(const BreakSignal& brk, settings::SerialDevices devices = {},
                       int keyboard_fd = -1);
  std::unique_ptr<console::SerialLine> Open(int port) override;
  std::string DeviceName(int port) const override;

 private:
  const BreakSignal& brk_;
  settings::SerialDevices devices_;
  int keyboard_fd_;
};

// LPT1, as the settings choose: a file or device (bytes appended), or one
// `lp` job per page (to the queue chosen, or lp's own choice); by default
// through lp when it is on the PATH, else LPT1.PRN in the folder. A failed
// printer leaves the page in LPT1.PRN. A printer pipe or device is never
// waited for blindly: one that nobody reads, that takes nothing for 10 s,
// or that is still waited for at the break key (brk, when given) fails.
class Printer : public console::PrinterPort {
 public:
  explicit Printer(std::string folder = ".", settings::PrinterChoice choice = {},
                   const BreakSignal* brk = nullptr);
  ~Printer() override;
  std::optional<std::string> Write(std::string_view bytes) override;
  std::optional<std::string> Finish() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The local clock, TZ respected.
class SystemClock : public console::ClockPort {
 public:
  console::LocalTime Now() override;
};

// The system calls through which files change the disk: the seam where
// tests fail a write on purpose (ENOSPC at call N, a short count, EINTR),
// and where a measurement leaves the syncs out. Each behaves as its POSIX
// namesake: a result, or -1 with errno set. An empty member means the real
// call. Pwrite serves the record files only.
struct FileCalls {
  std::function<long(int fd, const void* data, std::size_t count, std::int64_t offset)> Pwrite;
  std::function<int(int fd, std::int64_t length)> Ftruncate;
  std::function<int(int fd)> Fdatasync;  // also the record files' sync of their folder
  std::function<int(int fd)> Fsync;      // SyncFolder
};

// FileCalls whose syncs do nothing, for measurements only.
FileCalls WithoutSyncs();

// Files of one folder (the current one by default), with the fallback to a
// name that differs only in case.
//
// OpenForReading: nullptr when neither the name nor a case variant exists;
// std::system_error naming the file for any other failure (EACCES, EISDIR,
// a block device or socket). A pipe or character device is opened without
// blocking and read as it comes, waiting beside the break key (brk, when
// given; it is also looked at between blocks of a regular file); a pipe
// that nobody writes to fails at the first read. At most 1 MiB is read
// from any file (EFBIG beyond).
// OpenRecordFile: opens read-write, creating a missing file (upper-case
// name, mode 0644 less the umask); reads past the end give zero bytes;
// writes loop over short counts and EINTR; Sync() is fdatasync plus an
// fsync of the folder when this open created the file or found it empty,
// and a failed sync is thrown, never retried; Lock() is flock(LOCK_EX).
// Every failure is a std::system_error whose message names the file
// ("CLTR.DAT: No space left on device").
// The DiskFile operations take a path inside the folder, or an absolute
// one: CreateNew is O_EXCL; OpenAppending takes flock(LOCK_EX), tried for
// a second; OpenReading does not block (a pipe under the name is refused);
// a DiskFile's Sync() is fdatasync, SyncFolder an fsync of the folder.
class Files : public console::FileSystem {
 public:
  explicit Files(std::string folder = ".", FileCalls calls = {}, const BreakSignal* brk = nullptr);
  std::unique_ptr<console::ByteReader> OpenForReading(std::string_view name) override;
  std::unique_ptr<console::RecordFile> OpenRecordFile(std::string_view name,
                                                      std::size_t record_length) override;
  // Read-only (O_RDONLY, O_NONBLOCK): a file that is not a regular one is
  // refused from its status before it is opened ("CLTR.NDX: not a regular
  // file"), so no device is touched.
  std::unique_ptr<console::RecordFile> OpenRecordFileForReading(std::string_view name,
                                                                std::size_t record_length) override;

  bool MakeFolder(const std::string& path, unsigned mode = 0755) override;
  std::unique_ptr<ports::DiskFile> CreateNew(const std::string& path,
                                             ports::FileMode mode = {}) override;
  ports::OpenedForAppend OpenAppending(const std::string& path) override;
  std::unique_ptr<ports::DiskFile> OpenReading(const std::string& path) override;
  void Rename(const std::string& from, const std::string& to) override;
  void Remove(const std::string& path) override;
  void SyncFolder(const std::string& path) override;

 private:
  std::string PathOf(const std::string& path) const;

  std::string folder_;
  FileCalls calls_;
  const BreakSignal* brk_;
};

}  // namespace platform
