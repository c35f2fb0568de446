// The acquisition step: the report header, then a valid record from the
// source chosen at start-up.
#include "acquisition/acquire.h"
#include "char_sources.h"
#include "state/program_end.h"

namespace acquisition {
namespace {

constexpr std::string_view kCaptureFile = "MSII.DAT";

bool Missing(const state::RawRecord& MsRaw) { return MsRaw[1] == state::RawMissing; }

void Tell(ports::TrailPort* trail, int source, const Receipt& receipt) {
  if (trail == nullptr) return;
  if (receipt.Refused) {
    trail->RecordRefused(source, *receipt.Refused, receipt.Detail);
  } else if (!receipt.Bytes.empty()) {
    trail->RecordReceived(source, receipt.Bytes, receipt.Used);
  }
}

// The instrument is asked again until a record arrives; ESC (also during
// the retry messages) gives up, the break key ends the program.
Capture FromInstrument(console::Console& con, console::SerialPorts& ports, int source,
                       state::RawRecord& MsRaw, ports::TrailPort* trail) {
  text::Output& out = con.Out();
  for (;;) {
    if (TakeEscape(con)) return Capture::Cancelled;
    out.Line("   Please Send Raw Data - Press PRINT on Multisizer-II ");
    Receipt receipt;
    const Capture capture = CaptureSerial(con, ports, source, MsRaw, &receipt);
    Tell(trail, source, receipt);
    if (capture != Capture::Failed) return capture;
    con.Beep();
    out.LineEnd();
    out.Line("An error occured in the data transfer. ");
    out.Line("Attempting retry now.");
    out.LineEnd();
  }
}

}  // namespace

Acquired AcquireRecord(console::Console& con, console::SerialPorts& ports,
                       console::FileSystem& files, state::RunState& run,
                       const std::function<void()>& print_report_header, ports::TrailPort* trail) {
  run.EntryPass = 0;
  print_report_header();  // once per confirmation, not per attempt
  text::Output& out = con.Out();
  const int source = run.Options.DataSource;

  std::optional<std::string> refusal;
  if (source == 3) {
    out.Line("   Reading Raw Data  - Please Wait");
    Receipt receipt;
    refusal = ReadCaptureFile(con, files, kCaptureFile, run.MsRaw, &receipt);
    Tell(trail, source, receipt);
  } else if (FromInstrument(con, ports, source, run.MsRaw, trail) == Capture::Cancelled) {
    // As after a "no" at the confirmation: every field kept, checked again.
    out.LineEnd();
    out.Line("Transfer cancelled.");
    run.EntryPass = 1;
    return Acquired::Cancelled;
  }

  if (Missing(run.MsRaw)) {
    con.Beep();
    out.LineEnd();
    if (refusal) {
      out.Line(std::string(kCaptureFile) + " cannot be used: " + *refusal + ".");
      out.Line("Correct the file or select a COM port for real time data logging.");
    } else {
      out.Line("No raw data file MSII.DAT was found. Create the file or select");
      out.Line("a COM port for real time data logging.");
    }
    out.LineEnd();
    throw state::ProgramEnd::Ordinary();
  }
  return Acquired::Record;
}

}  // namespace acquisition
