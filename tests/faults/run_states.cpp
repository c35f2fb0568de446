/*
 * Takes a fresh bench run to a chosen point by answering its prompts in order, so that a test can
 * interrupt it there. OptionsFor comes first, because the port reaches the program through its
 * environment and so must be settled before the run is made. Reach then drives the run, checks the
 * state's text on the screen and, where the screen is not proof enough, polls the program's open
 * descriptors.
 */
#include "run_states.h"

#include <gtest/gtest.h>

#include <ostream>
#include <thread>

namespace faults {
namespace {

// A fatal assertion leaves only the function it stands in, so each step is wrapped here and Reach
// wraps the whole call again.
void Drive(PaneRun& run, State state) {
  switch (state) {
    case State::kSourceMenu:
      return run.ToSourceMenu();
    case State::kDescription:
      ASSERT_NO_FATAL_FAILURE(run.StartUp("3"));
      for (const auto& [prompt, answer] : {std::pair{"Operator Name: []", "Fay"},
                                           {"Requested by:  []", ""},
                                           {"Cruise I.D.:   []", ""},
                                           {"Project I.D.:  []", ""},
                                           {"Sample I.D.:   [PLEASE ENTER]", "S-1"}})
        ASSERT_NO_FATAL_FAILURE(run.Answer(prompt, answer));
      return run.WaitPrompt("Lab Number: (format 'AAnnn') [PLEASE ENTER]");
    case State::kConfirmation:
      ASSERT_NO_FATAL_FAILURE(run.StartUp("3"));
      return run.Describe();
    // Both states take the same answers; they part only on whether the port named in GRANULOG_COM1
    // exists.
    case State::kWaitingForInstrument:
    case State::kPause:
      ASSERT_NO_FATAL_FAILURE(run.StartUp("1"));
      ASSERT_NO_FATAL_FAILURE(run.Describe());
      return run.Answer("All entries correct? [Y]", "");
    case State::kDecision:
      ASSERT_NO_FATAL_FAILURE(run.StartUp("3"));
      return run.ToDecision();
    case State::kJustSaved:
      ASSERT_NO_FATAL_FAILURE(run.StartUp("3"));
      ASSERT_NO_FATAL_FAILURE(run.ToDecision());
      run.Key("Enter");  // Save
      return run.WaitPrompt("Operator Name: [Fay]");
  }
}

bool HoldsOpen(pid_t pid, const std::string& path) {
  for (const std::string& open : OpenPaths(pid))
    if (open == path) return true;
  return false;
}

}  // namespace

PaneOptions OptionsFor(State state, const support::TempDir& work, const Pty& instrument) {
  PaneOptions options;
  options.Env["GRANULOG_COM1"] =
      state == State::kPause ? work.File("no-such-port") : instrument.SlaveName();
  return options;
}

void Reach(PaneRun& run, const StateCase& c, const Pty& instrument) {
  ASSERT_NO_FATAL_FAILURE(Drive(run, c.state));
  ASSERT_NO_FATAL_FAILURE(run.Expect(c.last_screen));
  // The expected text alone does not show that the port is open, so this state also waits for the
  // descriptor.
  if (c.state != State::kWaitingForInstrument) return;
  const pid_t pid = run.ProgramPid();
  const auto end = std::chrono::steady_clock::now() + kDeadline;
  while (!HoldsOpen(pid, instrument.SlaveName()) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(HoldsOpen(pid, instrument.SlaveName()))
      << "the program never opened " << instrument.SlaveName();
}

void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

}  // namespace faults
