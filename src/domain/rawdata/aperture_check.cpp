// Whether the instrument measured with the tube the operator entered.
#include "rawdata/header.h"

namespace rawdata {

bool ApertureMatches(float TubeDia, const state::RawRecord& MsRaw) {
  // The reported orifice diameter must equal the tube entered exactly: no tolerance.
  return TubeDia == MsRaw[4];
}

}  // namespace rawdata
