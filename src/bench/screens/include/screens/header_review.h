// The header review: the optional raw and decoded listings, and what the
// operator is shown of the aperture check.
#pragma once

#include "console/console.h"
#include "rawdata/header.h"
#include "state/run_state.h"

namespace screens {

enum class ReviewOutcome {
  Accepted,  // on to the size analysis
  Mismatch,  // back to the description: EntryPass 1, TubeDia 0
};

// The header review screens of one sample whose labels were read
// (ReadLabels) and header decoded into run.MsLabel and run.MsHdr: with
// diagnostic listings the raw record (header and counts screens), then
// "   Reading header file  - Please Wait", with diagnostic listings the
// decoded entries 1..40 on two screens, then the outcome of the aperture
// check. On a mismatch (tube_matches false): beep, the error box, the line
// "The instrument reports a 30 um tube." (MsRaw(4) in print form),
// EntryPass 1, TubeDia 0, Mismatch. Throws what the console's waits throw
// (the break key).
ReviewOutcome HeaderReview(console::Console& con, state::RunState& run, bool tube_matches);

}  // namespace screens
