// One attempt at receiving a record from the instrument.
#include <memory>
#include <string>
#include <system_error>

#include "acquisition/acquire.h"
#include "char_sources.h"
#include "messages.h"
#include "rawdata/record_scan.h"
#include "recording_source.h"

namespace acquisition {
namespace {

// Up to 100 characters of line noise may come before the start character.
constexpr int kStartSearchLimit = 101;
constexpr int kFailurePauseSeconds = 4;

enum class Outcome { Complete, NoStart, EndedEarly, Stalled, Refused, PortFailed, Cancelled };

struct Attempt {
  Outcome outcome = Outcome::Complete;
  rawdata::ScanResult scan;  // values taken, and why the record was refused
  std::string reason;        // why the port failed (PortFailed)
};

// Start search and scanning on an open line; prints "Receiving Data".
Attempt Receive(console::Console& con, console::SerialLine& line, state::RawRecord& MsRaw,
                std::string& bytes) {
  SerialSource source(con, line);
  int c = -1;
  for (int taken = 0; taken < kStartSearchLimit && c != state::kStx; ++taken) {
    if (!source.Ready()) return {Outcome::Cancelled, {}, {}};
    c = source.Take();
  }
  con.Out().Line("Receiving Data");
  source.ScreenChanged();
  if (c != state::kStx) return {Outcome::NoStart, {}, {}};

  // Scanning takes its first character unasked, so an end right after the
  // start character is caught here.
  source.Begin();
  bytes.assign(1, static_cast<char>(state::kStx));
  RecordingSource recorded(source, bytes);
  rawdata::ScanResult scan;
  if (!source.AtEnd()) scan = rawdata::ScanRecord(recorded, MsRaw);
  if (source.Interrupted() == Interruption::Cancelled) return {Outcome::Cancelled, {}, {}};
  // A refusal stands even when the line went silent after it.
  if (scan.Refused != rawdata::Refusal::None) return {Outcome::Refused, scan, {}};
  if (source.Interrupted() == Interruption::Stalled) return {Outcome::Stalled, scan, {}};
  if (scan.Values < state::kRecordValues) return {Outcome::EndedEarly, scan, {}};
  return {Outcome::Complete, scan, {}};
}

}  // namespace

Capture CaptureSerial(console::Console& con, console::SerialPorts& ports, int source,
                      state::RawRecord& MsRaw, Receipt* receipt) {
  const int port = source == 2 ? 2 : 1;
  text::Output& out = con.Out();

  // Only failures of the port itself are caught here; the break key and
  // console failures pass.
  std::unique_ptr<console::SerialLine> line;
  Attempt attempt;
  std::string bytes;
  try {
    line = ports.Open(port);
    attempt = Receive(con, *line, MsRaw, bytes);
  } catch (const std::system_error& e) {
    line.reset();  // a lost port is closed before the operator is told
    attempt = {Outcome::PortFailed, {}, e.code().message()};
  }
  // Closing the line sends the one CTRL-Z of the attempt, before anything
  // else is shown or waited for.
  line.reset();

  // What the trail is told: the record as received, or why it was refused.
  Receipt told;
  switch (attempt.outcome) {
    case Outcome::Complete:
      told.Bytes = std::move(bytes);
      break;
    case Outcome::NoStart:
      told.Refused = ports::Refusal::IllegalStart;
      break;
    case Outcome::EndedEarly:
    case Outcome::Stalled:
      told = {{}, ports::Refusal::Short, attempt.scan.Values, {}};
      break;
    case Outcome::Refused:
      told = {{}, ports::Refusal::OutOfRange, attempt.scan.RefusedAt, {}};
      break;
    case Outcome::PortFailed:
    case Outcome::Cancelled:
      break;
  }
  if (receipt != nullptr) *receipt = std::move(told);

  switch (attempt.outcome) {
    case Outcome::Complete:
      return Capture::Taken;
    case Outcome::Cancelled:
      MsRaw[1] = state::RawMissing;
      return Capture::Cancelled;
    case Outcome::NoStart:
      con.Beep();
      out.Line(" ILLEGAL START CHARACTER - ABORTING COLLECTION");
      out.Line(" Check communications setup and retry or restart program.");
      con.Pause(kFailurePauseSeconds);
      break;
    case Outcome::EndedEarly:
      out.Line(EndedEarlyMessage(attempt.scan.Values));
      break;
    case Outcome::Stalled:
      out.Line(StalledMessage(attempt.scan.Values));
      break;
    case Outcome::Refused:
      out.Line(RefusedMessage(attempt.scan));
      break;
    case Outcome::PortFailed:
      out.Line(PortFailedMessage(port, ports.DeviceName(port), attempt.reason));
      con.Beep();
      con.Pause(kFailurePauseSeconds);
      break;
  }
  MsRaw[1] = state::RawMissing;
  return Capture::Failed;
}

}  // namespace acquisition
