// Results screen and printed report, the operator's decision, the archive
// and the date and time stamp.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "archive/writer.h"
#include "console/console.h"
#include "console/ports.h"
#include "state/run_state.h"

namespace results {

// Replaces every piece of the stamp from the local clock.
void TakeDateStamp(console::ClockPort& clock, state::DateStamp& stamp);

// The seven-line report header (resulttext/result_text.h): printer first
// (printed output on), then screen.
void PrintReportHeader(console::Console& con, const state::RunState& run);

// The result block (resulttext/result_text.h) on the screen, and on the
// printer with printed output on. Computes nothing, so a reprint shows the
// same.
void ShowResults(console::Console& con, const state::RunState& run);

// What the operator's decision did with the sample.
struct Decision {
  bool Saved = false;      // saved; otherwise discarded
  long ArchiveNumber = 0;  // the sample's record number in CLTR.DAT, when saved
};

// Save, reprint or exit; returns once the sample is saved or discarded. A
// lab number already in the archive is asked about before it is saved
// again (only Y or y saves it). Each save that wrote nothing is told to
// `not_saved`, when given, before the decision is asked again.
Decision ResultsChoice(console::Console& con, console::FileSystem& files, state::RunState& run,
                       const std::function<void(const archive::SaveResult&)>& not_saved = {});

// Says on the next line what the decision did ("Saved as sample N of the
// archive (lab number AB123)." or "Discarded - nothing saved.") and leaves
// it there for two seconds, or until a key, which is taken and dropped.
// A saved sample's `saved_note`, when given, is the line after it.
void TellDecision(console::Console& con, const Decision& decision, const state::SampleInfo& sample,
                  const std::string& saved_note = {});

// The latest sample of the archive in files whose index entry holds the
// sample's lab number (as stored: letters then digits), read from the index
// entries alone, newest first; nullopt when there is none. Also nullopt when
// the archive cannot be read as it stands (a file that cannot be opened or
// read, a count that disagrees with the files) or is full: the save then
// refuses or fails and says why, so there is no duplicate to ask about.
std::optional<long long> LatestArchivedAs(console::FileSystem& files,
                                          const state::SampleInfo& sample);

// The save step: "SAVING DATA" on the screen, then archive::ArchiveSample;
// when the sample was not saved, a beep and the message on the screen. A
// save that waits a second for another program's lock says which file is
// held.
archive::SaveResult SaveSample(console::Console& con, console::FileSystem& files,
                               const state::RunState& run);

}  // namespace results
