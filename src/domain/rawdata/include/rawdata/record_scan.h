// The instrument's raw data record: after the start character STX, fields
// separated by ";", CR or LF; the n-th non-empty field is value n.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "state/run_state.h"

namespace rawdata {

// No value of a record needs more characters than this; a longer field is
// refused at once, so that an endless field costs neither memory nor time.
inline constexpr int kMaxFieldLength = 64;
// What a record may hold after its start character (delimiters and empty
// fields included) before it is refused as endless.
inline constexpr std::size_t kMaxRecordBytes = 65536;

// Where the record's characters come from: the serial line or a file.
class CharSource {
 public:
  virtual ~CharSource() = default;
  // The next character (0..255). Only called while AtEnd() is false.
  virtual int Take() = 0;
  // End-of-input test: true at CTRL-Z (taken) or the physical end.
  virtual bool AtEnd() = 0;
};

// Why a record cannot be used.
enum class Refusal {
  None,
  OutOfRange,     // a value beyond single precision (such as 1E999)
  NegativeCount,  // a channel's particle count below zero
  FieldTooLong,   // a field longer than kMaxFieldLength
  RecordTooLong,  // more than kMaxRecordBytes without the record complete
};

struct ScanResult {
  int Values = 0;  // values taken, 0..338
  Refusal Refused = Refusal::None;
  int RefusedAt = 0;  // the value number of the first refusal; 0 none
};

// Why a scanned record cannot be used ("value 17 of the record is out of
// range"), for a record whose scan reported a refusal.
std::string RefusalReason(const ScanResult& scan);

// Scans values into MsRaw(1..338) once the STX has been taken; positions
// not reached keep their contents. Stops after value 338 (the delimiter
// after it is taken, nothing more) or at the end of input (a field cut off
// by the end still counts). Take() is called only while AtEnd() is false.
// Each value is TextToNumber of its field rounded to float.
//
// The first refusal is reported; the caller refuses such a record as
// corrupt. A value that rounds beyond the float range is stored as 0 and a
// negative count as it stands, and scanning goes on to 338 as usual (so a
// serial transfer is taken whole); a field or record beyond its bound ends
// the scan at once. Never throws of its own; what the source throws passes.
ScanResult ScanRecord(CharSource& source, state::RawRecord& MsRaw);

// The same over bytes in memory (what follows the start character); the
// input ends at the end of `bytes` or at a CTRL-Z.
ScanResult ScanRecord(std::string_view bytes, state::RawRecord& MsRaw);

// The record of values 1..338 of MsRaw, as the instrument would send it:
// the start character, then each value on a line of its own (CR LF),
// written so that ScanRecord gives every value back bit for bit; nullopt
// when a value cannot be written so (not a number, an infinity).
std::optional<std::string> RecordText(const state::RawRecord& MsRaw);

}  // namespace rawdata
