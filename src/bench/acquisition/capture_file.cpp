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

struct FileRecord {
  bool taken = false;
  std::optional<std::string> refusal;
};

// Reads and scans an open file.
FileRecord ReadRecord(console::Console& con, console::ByteReader& reader, std::string_view name,
                      state::RawRecord& MsRaw, Receipt& receipt) {
  text::Output& out = con.Out();
  // A pipe or device may keep the reader waiting: the operator sees why.
  con.Refresh();
  // An empty file has no start character either.
  if (reader.Next() != state::kStx) {
    con.Beep();
    out.Line(" ILLEGAL START CHARACTER - ABORTING ");
    con.Pause(kIllegalStartPauseSeconds);
    receipt.Refused = ports::Refusal::IllegalStart;
    return {};
  }
  FileSource file(reader);
  std::string bytes(1, static_cast<char>(state::kStx));
  RecordingSource source(file, bytes);
  rawdata::ScanResult scan;  // nothing to scan when the file ends after the start
  if (!source.AtEnd()) scan = rawdata::ScanRecord(source, MsRaw);
  if (scan.Refused != rawdata::Refusal::None) {
    receipt.Refused = ports::Refusal::OutOfRange;
    receipt.Detail = scan.RefusedAt;
    return {false, rawdata::RefusalReason(scan)};
  }
  receipt.Bytes = std::move(bytes);
  // A short record is used as it stands, but only once the operator has
  // seen the warning.
  if (scan.Values < state::kRecordValues) {
    receipt.Used = rawdata::RecordText(MsRaw).value_or(std::string());
    out.Line(ShortFileMessage(name, scan.Values));
    con.DiscardTypeAhead();  // only a key pressed with the warning on the screen
    con.PressAnyKey();
  }
  return {true, std::nullopt};
}

}  // namespace

std::optional<std::string> ReadCaptureFile(console::Console& con, console::FileSystem& files,
                                           std::string_view name, state::RawRecord& MsRaw,
                                           Receipt* receipt) {
  FileRecord record;
  Receipt unused;
  try {
    std::unique_ptr<console::ByteReader> reader = files.OpenForReading(name);
    if (reader) record = ReadRecord(con, *reader, name, MsRaw, receipt ? *receipt : unused);
  } catch (const std::system_error& e) {
    // The file is there but cannot be read (a folder, no permission, a
    // device error): nothing to retry, the run ends with the reason.
    throw state::ProgramEnd::Error(e.code().message() + ": " + std::string(name));
  }
  if (!record.taken) MsRaw[1] = state::RawMissing;
  return record.refusal;
}

}  // namespace acquisition
