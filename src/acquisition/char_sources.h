// The two places a record's characters come from, as rawdata::CharSource.
#pragma once

#include <optional>

#include "console/console.h"
#include "console/ports.h"
#include "rawdata/record_scan.h"

namespace acquisition {

// An open serial line. Every take and end test may wait for the
// instrument without limit, so the screen is brought up to date first
// whenever something was written to it since the last wait.
// std::system_error from the line (port lost) and ProgramEnd::Break pass.
class SerialSource : public rawdata::CharSource {
 public:
  SerialSource(console::Console& con, console::SerialLine& line) : con_(con), line_(line) {}
  // Call after writing to the screen, so the next wait shows it.
  void ScreenChanged() { stale_ = true; }
  int Take() override;
  bool AtEnd() override;

 private:
  void ShowScreen();

  console::Console& con_;
  console::SerialLine& line_;
  bool stale_ = true;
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
