// The capture file: one record as the instrument sends it, read once per sample.
#include <memory>
#include <string>
#include <system_error>

#include "acquisition/acquire.h"
#include "char_sources.h"
#include "messages.h"
#include "rawdata/record_scan.h"
#include "recording_source.h"
#include "state/program_end.h"

namespace acquisition {
namespace {

constexpr int kIllegalStartPauseSeconds = 4;

// Reads and scans an open file; false when there is no usable record.
bool ReadRecord(console::Console& con, console::ByteReader& reader, std::string_view name,
                state::RawRecord& MsRaw, Receipt& receipt) {
  console::Output& out = con.Out();
  // An empty file has no start character either.
  if (reader.Next() != rawdata::kStx) {
    con.Beep();
    out.Line(" ILLEGAL START CHARACTER - ABORTING ");
    con.Pause(kIllegalStartPauseSeconds);
    receipt.Refused = ports::Refusal::IllegalStart;
    return false;
  }
  FileSource file(reader);
  std::string bytes(1, static_cast<char>(rawdata::kStx));
  RecordingSource source(file, bytes);
  rawdata::ScanResult scan;  // nothing to scan when the file ends after the start
  if (!source.AtEnd()) scan = rawdata::ScanRecord(source, MsRaw);
  if (scan.OverflowAt > 0) {
    out.Line(OutOfRangeMessage(scan.OverflowAt));
    receipt.Refused = ports::Refusal::OutOfRange;
    receipt.Detail = scan.OverflowAt;
    return false;
  }
  receipt.Bytes = std::move(bytes);
  // A short record is used as it stands; the operator is told.
  if (scan.Values < state::kRecordValues) out.Line(ShortFileMessage(name, scan.Values));
  return true;
}

}  // namespace

void ReadCaptureFile(console::Console& con, console::FileSystem& files, std::string_view name,
                     state::RawRecord& MsRaw, Receipt* receipt) {
  Receipt unused;
  bool read = false;
  try {
    std::unique_ptr<console::ByteReader> reader = files.OpenForReading(name);
    if (reader) read = ReadRecord(con, *reader, name, MsRaw, receipt ? *receipt : unused);
  } catch (const std::system_error& e) {
    // The file is there but cannot be read (a folder, no permission, a
    // device error): nothing to retry, the run ends with the reason.
    throw state::ProgramEnd::Error(e.code().message() + ": " + std::string(name));
  }
  if (!read) MsRaw[1] = state::RawMissing;
}

}  // namespace acquisition
