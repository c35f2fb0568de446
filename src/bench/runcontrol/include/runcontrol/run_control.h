// Run control: start-up, the per-sample loop and the sample description.
#pragma once

#include <vector>

#include "console/console.h"
#include "console/ports.h"
#include "ports/trail.h"
#include "samplesets/reference_material.h"
#include "state/run_state.h"

namespace runcontrol {

// Everything a run talks to.
struct RunPorts {
  console::Console& con;
  console::ClockPort& clock;
  console::SerialPorts& serial;
  console::FileSystem& files;
  ports::TrailPort* trail = nullptr;  // what the run keeps of itself; none when null
  // The reference materials whose runs get a line of their verdict when saved.
  const std::vector<samplesets::ReferenceMaterial>* references = nullptr;
};

// The start-up screens and options; sets the initial values of run and
// fills run.Options. Leaves the instructions screen standing.
void StartUp(RunPorts ports, state::RunState& run);

// The per-sample loop. Never returns: the program ends by throwing
// state::ProgramEnd (quit, no capture file, halt, errors, break).
[[noreturn]] void SampleCycle(RunPorts ports, state::RunState& run);

// One pass of the sample description; throws ProgramEnd::Ordinary() on "Q".
// Returns with a valid sample identifier, lab number and tube diameter (one
// of the tube table's) and the TA II range set and shown.
void DescribeSample(console::Console& con, state::RunState& run);
// The TA II range from the tube diameter, and its four lines. A diameter
// of no tube leaves the range and the screen as they were.
void SetTaRange(console::Console& con, state::SampleInfo& sample);
// The TaBounds index (1..38) holding exactly this diameter; 0 when none does.
int TaBoundsIndex(float diameter);
// "All entries correct? [Y] ": true on an empty answer, y or Y.
bool ConfirmEntries(console::Console& con, state::RunState& run);
// Ends the program with status 0, printing nothing.
[[noreturn]] void EndProgram();

}  // namespace runcontrol
