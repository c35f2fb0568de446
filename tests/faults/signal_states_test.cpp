// SIGHUP (the terminal's window closed) and SIGTERM in each state of a run:
// the program dies of the signal, the terminal is given back as it was
// before the program started, the last screen stays readable, and the
// archive holds what it held (one whole sample more once a save is done).
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "archive_check.h"
#include "pane_run.h"
#include "processes.h"
#include "run_states.h"

namespace faults {
namespace {

constexpr StateCase kStates[] = {
    {State::kSourceMenu, "SourceMenu", "Just strike ENTER for normal operation"},
    {State::kDescription, "Description", "Lab Number: (format 'AAnnn') [PLEASE ENTER]"},
    {State::kConfirmation, "Confirmation", "All entries correct? [Y]"},
    {State::kWaitingForInstrument, "WaitingForInstrument", "Press PRINT on Multisizer-II"},
    {State::kPause, "Pause", "Serial port COM1"},
    {State::kDecision, "Decision", "S - Save the data"},
    {State::kJustSaved, "JustSaved", "Operator Name: [Fay]"},
};

struct Signal {
  int number;
  const char* name;
};
constexpr Signal kSignals[] = {{SIGHUP, "Hangup"}, {SIGTERM, "Term"}};
void PrintTo(const Signal& s, std::ostream* os) { *os << s.name; }

class SignalInState : public ::testing::TestWithParam<std::tuple<StateCase, Signal>> {
 protected:
  support::TempDir work_;
  Pty instrument_;  // stands in for the Multisizer on COM1
};

TEST_P(SignalInState, DiesOfItTerminalGivenBackArchiveWhole) {
  const auto& [c, sig] = GetParam();
  const Archive before = SeedArchive(work_);
  PaneRun run(work_, OptionsFor(c.state, work_, instrument_));
  ASSERT_NO_FATAL_FAILURE(Reach(run, c, instrument_));
  const pid_t pid = run.ProgramPid();
  ASSERT_GT(pid, 0);

  ASSERT_EQ(::kill(pid, sig.number), 0);

  const std::optional<int> status = run.WaitExit();
  ASSERT_TRUE(status.has_value()) << "the program did not end\n" << run.Screen();
  EXPECT_EQ(*status, 128 + sig.number);
  EXPECT_EQ(run.After(), run.Before()) << "terminal settings or pane modes not restored";
  EXPECT_NE(run.Screen().find(c.last_screen), std::string::npos)
      << "the last screen was not left behind\n"
      << run.Screen();
  EXPECT_EQ(run.Stderr().find("Sanitizer"), std::string::npos) << run.Stderr();
  if (c.state == State::kJustSaved)
    ExpectOneMore(work_, before);
  else
    ExpectUnchanged(work_, before);
}

INSTANTIATE_TEST_SUITE_P(StatesBySignals, SignalInState,
                         ::testing::Combine(::testing::ValuesIn(kStates),
                                            ::testing::ValuesIn(kSignals)),
                         [](const auto& p) {
                           return std::string(std::get<0>(p.param).name) +
                                  std::get<1>(p.param).name;
                         });

}  // namespace
}  // namespace faults
