// The states of a run in which a fault from outside can meet the program,
// and how a fresh run is driven into each.
#pragma once

#include <string>

#include "pane_run.h"
#include "processes.h"

namespace faults {

enum class State {
  kSourceMenu,
  kDescription,   // at the lab number of the first pass
  kConfirmation,  // "All entries correct? [Y]"
  kWaitingForInstrument,
  kPause,      // between two tries at a port that cannot be opened
  kDecision,   // the save / reprint / exit prompt
  kJustSaved,  // the next sample's description, once a save is done
};

struct StateCase {
  State state;
  const char* name;
  const char* last_screen;  // text the state's screen shows
};

// Options for a run that is to reach `state`: COM1 is the pty's slave, or,
// for the pause, a port that does not exist.
PaneOptions OptionsFor(State state, const support::TempDir& work, const Pty& instrument);

// Drives the run into the state and leaves it there; a fatal failure when
// it does not get there. The waiting state is reached only once the program
// holds the port open.
void Reach(PaneRun& run, const StateCase& c, const Pty& instrument);

void PrintTo(const StateCase& c, std::ostream* os);

}  // namespace faults
