// Header decoding, the label file and the header review with the aperture check.
#pragma once

#include "console/console.h"
#include "console/ports.h"
#include "state/run_state.h"

namespace rawdata {

// MsHdr(1..48) from MsRaw(1..78). No output, cannot fail.
void DecodeHeader(const state::RawRecord& MsRaw, state::TextTable& MsHdr);

// MsLabel(1..48) from MS_LABEL.DAT. A missing file or one that ends before
// line 48 throws state::ProgramEnd::Error("File not found: MS_LABEL.DAT" or
// "Input past end of file: MS_LABEL.DAT").
void ReadLabels(console::FileSystem& files, state::TextTable& MsLabel);

enum class ReviewOutcome {
  Accepted,  // on to the size analysis
  Mismatch,  // back to the description: EntryPass 1, TubeDia 0
};

ReviewOutcome HeaderReview(console::Console& con, console::FileSystem& files,
                           state::RunState& run);

}  // namespace rawdata
