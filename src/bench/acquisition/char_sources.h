// The two places a record's characters come from, as rawdata::CharSource.
#pragma once

#include <chrono>
#include <optional>

#include "console/console.h"
#include "console/ports.h"
#include "rawdata/record_scan.h"

namespace acquisition {

// Once a transfer has begun, this long without a character ends it.
inline constexpr std::chrono::seconds kStallLimit{10};

// Why a serial wait ended without a character.
enum class Interruption { None, Cancelled, Stalled };

// Takes every waiting key; true when ESC was among them. Keys pressed
// while the program waits for the instrument answer nothing else.
bool TakeEscape(console::Console& con);

// An open serial line. Every wait for the instrument brings the screen up
// to date first whenever something was written to it since the last wait.
// ESC during a wait, or kStallLimit of silence once Begin() was called,
// interrupts the source: Ready() says false and AtEnd() true from then on,
// so a scan ends there. std::system_error from the line (port lost) and
// ProgramEnd::Break pass.
class SerialSource : public rawdata::CharSource {
 public:
  SerialSource(console::Console& con, console::SerialLine& line) : con_(con), line_(line) {}
  // Call after writing to the screen, so the next wait shows it.
  void ScreenChanged() { stale_ = true; }
  // The start character has come: from now on silence is a failure.
  void Begin() { begun_ = true; }
  // Waits for a character; false when the wait was interrupted.
  bool Ready();
  Interruption Interrupted() const { return interrupted_; }
  // Only after Ready() or AtEnd() said a character is there.
  int Take() override { return line_.Take(); }
  bool AtEnd() override { return !Ready() || line_.AtEnd(); }

 private:
  console::Console& con_;
  console::SerialLine& line_;
  bool stale_ = true;
  bool begun_ = false;
  Interruption interrupted_ = Interruption::None;
};

// A file read byte by byte. The end comes at its physical end or at a
// CTRL-Z byte, which is taken; from then on AtEnd stays true.
// std::system_error from the reader passes.
class FileSource : public rawdata::CharSource {
 public:
  explicit FileSource(console::ByteReader& reader) : reader_(reader) {}
  int Take() override;
  bool AtEnd() override;

 private:
  console::ByteReader& reader_;
  std::optional<int> next_;  // looked at by AtEnd, not yet taken
  bool ended_ = false;
};

}  // namespace acquisition
