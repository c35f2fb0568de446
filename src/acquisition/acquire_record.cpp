// The acquisition step: the report header, then a valid record from the
// source chosen at start-up.
#include "acquisition/acquire.h"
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
    trail->RecordReceived(source, receipt.Bytes);
  }
}

}  // namespace

void AcquireRecord(console::Console& con, console::SerialPorts& ports, console::FileSystem& files,
                   state::RunState& run, const std::function<void()>& print_report_header,
                   ports::TrailPort* trail) {
  run.EntryPass = 0;
  print_report_header();  // once per confirmation, not per attempt
  console::Output& out = con.Out();
  const int source = run.Options.DataSource;

  if (source == 3) {
    out.Line("   Reading Raw Data  - Please Wait");
    Receipt receipt;
    ReadCaptureFile(con, files, kCaptureFile, run.MsRaw, &receipt);
    Tell(trail, source, receipt);
  } else {
    // The instrument is asked again until a record arrives; the operator
    // can always end the wait with the break key.
    for (;;) {
      out.Line("   Please Send Raw Data - Press PRINT on Multisizer-II ");
      Receipt receipt;
      CaptureSerial(con, ports, source, run.MsRaw, &receipt);
      Tell(trail, source, receipt);
      if (!Missing(run.MsRaw)) break;
      con.Beep();
      out.LineEnd();
      out.Line("An error occured in the data transfer. ");
      out.Line("Attempting retry now.");
      out.LineEnd();
    }
  }

  if (Missing(run.MsRaw)) {
    con.Beep();
    out.LineEnd();
    out.Line("No raw data file MSII.DAT was found. Create the file or select");
    out.Line("a COM port for real time data logging.");
    out.LineEnd();
    throw state::ProgramEnd::Ordinary();
  }
}

}  // namespace acquisition
