// Small interfaces through which the console and the steps reach the
// machine. The real implementations live in the platform library; tests
// use the fakes in tests/support.
//
// Failures of a real device or file are thrown as std::system_error whose
// message names the file or device. The break key is thrown from any wait
// as state::ProgramEnd::Break().
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace console {

class Screen;

// A key as the program sees it: one character, or two ("\0" + scan code)
// for a key without a character (function and cursor keys).
using Key = std::string;

class KeyboardPort {
 public:
  virtual ~KeyboardPort() = default;
  // The next waiting key, taken from the buffer; nullopt when none waits.
  // Never blocks.
  virtual std::optional<Key> TakeKey() = 0;
  // Blocks until a key waits in the buffer (returns true, the key is not
  // taken) or the timeout has passed (false). No timeout: waits for ever.
  virtual bool WaitForKey(std::optional<std::chrono::milliseconds> timeout) = 0;
};

class DisplayPort {
 public:
  virtual ~DisplayPort() = default;
  // Brings the terminal up to date with the screen model.
  virtual void Show(const Screen& screen) = 0;
  // Sounds the bell.
  virtual void Bell() = 0;
};

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // Sends bytes to the printer; a form feed (12) ends a page. Returns a
  // notice line to show on the screen when the destination failed and the
  // bytes went to the fallback file instead; nullopt when all went well.
  virtual std::optional<std::string> Write(std::string_view bytes) = 0;
  // Sends what is left of an unfinished page (program end).
  virtual std::optional<std::string> Finish() = 0;
};

struct LocalTime {
  int Year = 2000;  // four digits
  int Month = 1;    // 1..12
  int Day = 1;      // 1..31
  int Hour = 0;     // 0..23
  int Minute = 0;
  int Second = 0;
};

class ClockPort {
 public:
  virtual ~ClockPort() = default;
  virtual LocalTime Now() = 0;  // local time, TZ respected
};

// What ended a wait on a serial line.
enum class LineEvent {
  Data,     // Take() and AtEnd() can answer without waiting
  Key,      // a key waits on the keyboard (left there for the KeyboardPort)
  Timeout,  // nothing arrived within the time given
};

// One open serial port. Closing (the destructor) writes one CTRL-Z, drains
// it and drops DTR and RTS.
class SerialLine {
 public:
  virtual ~SerialLine() = default;
  // Blocks (without spinning) until one of the events happens; no timeout:
  // no limit. Data at once when a received character is buffered or the
  // input has ended. A line that does not watch the keyboard never says Key.
  // Throws std::system_error when the port is lost, and the break key.
  virtual LineEvent Wait(std::optional<std::chrono::milliseconds> timeout) {
    (void)timeout;
    return LineEvent::Data;
  }
  // The next received character (0..255); waits without time-out.
  // Throws std::system_error when the port is lost.
  virtual int Take() = 0;
  // End-of-input test: waits for the next character without taking it; true
  // when it is CTRL-Z (which it then takes) or a CTRL-Z was already taken.
  virtual bool AtEnd() = 0;
};

class SerialPorts {
 public:
  virtual ~SerialPorts() = default;
  // Opens COM1 (port 1) or COM2 (port 2) at 9600 8N1, raw. Throws
  // std::system_error naming the device when it cannot be opened.
  virtual std::unique_ptr<SerialLine> Open(int port) = 0;
  // The device path behind a port, for messages.
  virtual std::string DeviceName(int port) const = 0;
};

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
  // Writes record n (exactly one record length of bytes), lengthening the
  // file where needed. Throws std::system_error (ENOSPC, EIO, ...).
  virtual void Write(std::int64_t n, std::string_view bytes) = 0;
  virtual std::int64_t SizeInBytes() = 0;
  // Cuts the file back to a length (to undo a partial save).
  virtual void Truncate(std::int64_t bytes) = 0;
  // Makes what was written durable (and the folder entry of a new file).
  virtual void Sync() = 0;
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
};

}  // namespace console
