// Getting one raw data record: by serial capture with endless retry, or
// from the capture file MSII.DAT.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/ports.h"
#include "ports/trail.h"
#include "state/run_state.h"

namespace acquisition {

// What one read came to, for the run's trail: the record as received (the
// bytes from the start character to the end of the record) when it is
// used, or why it was refused. Both empty when nothing came (no file, a
// port that failed, a cancelled wait).
struct Receipt {
  std::string Bytes;
  std::optional<ports::Refusal> Refused;
  int Detail = 0;  // values received (Short), the value's position (OutOfRange)
  // For a short record: the whole record its analysis uses, the values it
  // brought and those still held from the sample before (rawdata::RecordText).
  std::string Used;
};

enum class Capture {
  Taken,      // MsRaw holds a whole record
  Failed,     // reported on the screen; RawMissing in MsRaw(1)
  Cancelled,  // the operator pressed ESC; RawMissing in MsRaw(1)
};

// One attempt: fills MsRaw(1..338) from the instrument on COM1 (source 1)
// or COM2 (source 2). A failed attempt (no start character among the first
// 101 characters, the input ended before value 338 or went silent for 10 s
// after the start character, a value refused, a port that cannot be opened
// or is lost) is reported on the screen; positions it did not reach keep
// their contents. Waits for the start character without limit; ESC ends
// the wait (Cancelled), the break key the program (state::ProgramEnd).
Capture CaptureSerial(console::Console& con, console::SerialPorts& ports, int source,
                      state::RawRecord& MsRaw, Receipt* receipt = nullptr);

// Fills MsRaw from a capture file, or stores RawMissing in MsRaw(1): no
// file (silently), no start character or an empty file (reported), or a
// record that cannot be used (a value refused: the reason is returned, for
// the caller to report). A file shorter than a record is used as it
// stands, after a warning that waits for a key. A file that exists but
// cannot be read throws state::ProgramEnd::Error naming the reason and the
// file.
std::optional<std::string> ReadCaptureFile(console::Console& con, console::FileSystem& files,
                                           std::string_view name, state::RawRecord& MsRaw,
                                           Receipt* receipt = nullptr);

enum class Acquired {
  Record,     // a valid record stands in MsRaw
  Cancelled,  // ESC during the instrument wait: EntryPass is 1, back to the description
};

// The acquisition step: EntryPass 0, the report header (through
// print_report_header), then a record from the source of
// RunOptions.DataSource. Without a usable capture file the program ends
// (throws state::ProgramEnd::Ordinary()). Each record received or refused
// is told to `trail` when one is given.
Acquired AcquireRecord(console::Console& con, console::SerialPorts& ports,
                       console::FileSystem& files, state::RunState& run,
                       const std::function<void()>& print_report_header,
                       ports::TrailPort* trail = nullptr);

}  // namespace acquisition
