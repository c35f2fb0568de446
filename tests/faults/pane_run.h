// The built program at a real terminal (a tmux pane, 80 x 25) for fault
// tests. A small script around it notes the terminal's settings (stty -g)
// and the pane's modes (alternate screen, keypad, cursor) just before the
// program starts and just after it ends, keeps its standard error and its
// exit status, and survives the terminal closing so that the status is
// still written down.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "processes.h"
#include "support/tmux_session.h"

namespace faults {

struct PaneOptions {
  std::map<std::string, std::string> Env;
  // Put before the program on its command line (a tracer with its options).
  std::string Wrapper;
};

// The program behind a tracer (its command and options). A sanitized
// program's leak check cannot run under a tracer, so it is turned off; the
// untraced runs keep it.
PaneOptions UnderTracer(const std::string& wrapper);

// Why strace cannot be used on this machine, or "" when it can: for a
// test to skip with.
std::string StraceUnusable();

// The pane's terminal at one moment.
struct TerminalState {
  std::string Settings;  // stty -g
  std::string Modes;     // alternate screen, keypad, cursor keys, cursor shown
  bool operator==(const TerminalState&) const = default;
};
void PrintTo(const TerminalState& t, std::ostream* os);

class PaneRun {
 public:
  // Starts the program in `work`; the printer goes to a file beside the script.
  explicit PaneRun(const support::TempDir& work, const PaneOptions& options = {});
  // Kills whatever is left of the run, then the tmux server.
  ~PaneRun();

  std::string Screen() const { return session_.Screen(); }

  // Waits until the cursor line (the last non-empty row of the screen) reads
  // `prompt`, trailing blanks aside; a fatal failure after the deadline.
  void WaitPrompt(const std::string& prompt, std::chrono::milliseconds deadline = kDeadline) const;
  // Waits until the screen holds `text`; a fatal failure after the deadline.
  void Expect(const std::string& text, std::chrono::milliseconds deadline = kDeadline) const;
  // Waits for the prompt, then types `text` and ENTER.
  void Answer(const std::string& prompt, const std::string& text);
  void Type(const std::string& text) { session_.Type(text); }
  void Key(const std::string& name) { session_.Key(name); }

  // From the banner to the source menu, waiting there.
  void ToSourceMenu();
  // Through the start-up with source `key`, no diagnostics and no printed
  // output, to the first operator prompt.
  void StartUp(const std::string& key);
  // A sample's first pass and its verification, up to the confirmation.
  void Describe();
  // Describe, confirm, and wait for the results decision (capture file).
  void ToDecision();

  // The program's pid (found below the pane's shell), 0 if it never showed.
  pid_t ProgramPid(std::chrono::milliseconds deadline = kDeadline);
  // Closes the terminal: the pane is killed, as when its window is closed.
  void CloseTerminal();

  // The program's exit status (128 + signal for a signal death).
  std::optional<int> WaitExit(std::chrono::milliseconds deadline = kDeadline) const;
  // Valid once WaitExit has returned.
  TerminalState Before() const;
  TerminalState After() const;
  std::string Stderr() const;

 private:
  std::string Noted(const std::string& name) const;

  support::TempDir side_;  // the script and what it notes, apart from `work`
  support::TmuxSession session_;
  std::string program_name_;
  pid_t shell_pid_;  // the script's shell; 0 until known
};

// The decision prompt after the results, trailing blank removed.
inline constexpr const char* kDecisionPrompt =
    "S - Save the data   R - Reprint  E - Exit (Data no good)   [S] ?";

}  // namespace faults
