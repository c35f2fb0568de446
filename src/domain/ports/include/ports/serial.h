// The serial ports COM1 and COM2, as the program reaches them.
// Failures of a real device or file are thrown as std::system_error whose
// message names the file or device. The real implementations live in the
// platform library; tests use fakes.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace ports {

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

}  // namespace ports
