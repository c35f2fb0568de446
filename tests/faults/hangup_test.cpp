// The terminal really going away (its window closed, the tmux pane killed)
// while the program waits at the keyboard, on the instrument or in a pause:
// the program ends by itself with a failure status, and the archive holds
// what it held.
#include <gtest/gtest.h>
#include <signal.h>

#include "archive_check.h"
#include "pane_run.h"
#include "processes.h"
#include "run_states.h"

namespace faults {
namespace {

constexpr StateCase kStates[] = {
    {State::kDescription, "Description", "Lab Number: (format 'AAnnn') [PLEASE ENTER]"},
    {State::kWaitingForInstrument, "WaitingForInstrument", "Press PRINT on Multisizer-II"},
    {State::kPause, "Pause", "Serial port COM1"},
    {State::kDecision, "Decision", "S - Save the data"},
};

class TerminalClosed : public ::testing::TestWithParam<StateCase> {
 protected:
  support::TempDir work_;
  Pty instrument_;
};

TEST_P(TerminalClosed, ProgramEndsArchiveUnchanged) {
  const StateCase& c = GetParam();
  const Archive before = SeedArchive(work_);
  PaneRun run(work_, OptionsFor(c.state, work_, instrument_));
  ASSERT_NO_FATAL_FAILURE(Reach(run, c, instrument_));
  ASSERT_GT(run.ProgramPid(), 0);

  ASSERT_NO_FATAL_FAILURE(run.CloseTerminal());

  const std::optional<int> status = run.WaitExit();
  ASSERT_TRUE(status.has_value()) << "the program went on without its terminal";
  // Killed by the hangup, or ended on the terminal's error: either way a failure.
  EXPECT_TRUE(*status == 128 + SIGHUP || *status == 1) << "exit status " << *status;
  EXPECT_EQ(run.Stderr().find("Sanitizer"), std::string::npos) << run.Stderr();
  ExpectUnchanged(work_, before);
}

INSTANTIATE_TEST_SUITE_P(States, TerminalClosed, ::testing::ValuesIn(kStates),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace faults
