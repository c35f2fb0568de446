// Run control: start-up, the per-sample loop and the sample description.
#pragma once

#include "console/console.h"
#include "console/ports.h"
#include "state/run_state.h"

namespace runcontrol {

// Everything a run talks to.
struct RunPorts {
  console::Console& con;
  console::ClockPort& clock;
  console::SerialPorts& serial;
  console::FileSystem& files;
};

// The start-up screens and options; fills run.Options.
void StartUp(RunPorts ports, state::RunState& run);

// The per-sample loop. Never returns: the program ends by throwing
// state::ProgramEnd (quit, no capture file, halt, errors, break).
[[noreturn]] void SampleCycle(RunPorts ports, state::RunState& run);

// One pass of the sample description; throws ProgramEnd::Ordinary() on "Q".
void DescribeSample(console::Console& con, state::RunState& run);
// The TA II range from the tube diameter, and its four lines.
void SetTaRange(console::Console& con, state::SampleInfo& sample);
// "All entries correct? [Y] ": true on an empty answer, y or Y.
bool ConfirmEntries(console::Console& con, state::RunState& run);
// Ends the program with status 0, printing nothing.
[[noreturn]] void EndProgram();

}  // namespace runcontrol
