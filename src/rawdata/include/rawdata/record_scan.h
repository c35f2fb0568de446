// The instrument's raw data record: after the start character STX, fields
// separated by ";", CR or LF; the n-th non-empty field is value n.
#pragma once

#include "state/run_state.h"

namespace rawdata {

inline constexpr int kStx = 2;
inline constexpr int kCtrlZ = 26;

// Where the record's characters come from: the serial line or a file.
class CharSource {
 public:
  virtual ~CharSource() = default;
  // The next character (0..255). Only called while AtEnd() is false.
  virtual int Take() = 0;
  // End-of-input test: true at CTRL-Z (taken) or the physical end.
  virtual bool AtEnd() = 0;
};

struct ScanResult {
  int Values = 0;      // values taken, 0..338
  int OverflowAt = 0;  // position of the first value beyond single precision; 0 none
};

// Scans values into MsRaw(1..338) once the STX has been taken; positions
// not reached keep their contents. Stops after value 338 (the delimiter
// after it is taken, nothing more) or at the end of input (a field cut off
// by the end still counts). Take() is called only while AtEnd() is false.
// Each value is TextToNumber of its field rounded to float; a value beyond
// the float range (such as 1E999) is stored as 0, the first such position
// is reported in OverflowAt, and scanning goes on to 338 as usual: the
// caller refuses such a record as corrupt. Never throws of its own; what
// the source throws passes through.
ScanResult ScanRecord(CharSource& source, state::RawRecord& MsRaw);

}  // namespace rawdata
