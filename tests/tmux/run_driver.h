// Gets the built program through its start-up and through a sample's
// description at the terminal, so that whole-program tests state only what
// they check. The clock is pinned (libfaketime, frozen wall clock; the
// pauses run on the monotonic clock, which is left alone) and the printer
// is a file in the test's folder.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/tmux_session.h"

namespace wholerun {

// The wall clock every run sees, and how the program shows it.
inline constexpr const char* kPinnedClock = "2001-03-07 14:05:09";
inline constexpr const char* kDateLine = "14:05:09 March 07, 2001";

struct StartOptions {
  std::string source = "3";  // the key pressed at the source menu
  std::string diagnostics;   // answer to "Do you want diagnostic listings?"
  std::string printed;       // answer to "Do you want printed output?"
};

// One pass's answers; an empty answer keeps the value in brackets.
struct Description {
  std::string op, requested, cruise, project, sample, lab, tube;
};

// The values a pass shows in brackets (lab as shown, tube as " 200 ").
struct Shown {
  std::string op, requested, cruise, project, sample = "PLEASE ENTER", lab = "PLEASE ENTER",
                                              tube = " 200 ";
};

// What the fields hold after answering `typed` to a pass that showed `shown`.
Shown After(const Shown& shown, const Description& typed);

// A demo file's bytes (demo/ of the source tree).
std::string DemoFile(const std::string& name);

class Run {
 public:
  // Starts the program in dir, the printer going to dir/printer.out.
  explicit Run(const support::TempDir& dir, const std::map<std::string, std::string>& env = {});

  support::TmuxSession& Session() { return session_; }
  const support::TmuxSession& Session() const { return session_; }
  std::string Screen() const { return session_.Screen(); }
  std::string Row(int line) const { return session_.Row(line); }

  // Through the start-up screens to the first operator prompt.
  void StartUp(const StartOptions& options);
  // Waits until the cursor line (the last non-empty row) reads
  // prompt, trailing blanks aside; fails the test after the deadline.
  void WaitPrompt(const std::string& prompt,
                  std::chrono::milliseconds deadline = std::chrono::seconds(30));
  // Waits for the prompt, then types the answer and ENTER.
  void Answer(const std::string& prompt, const std::string& text);
  // Waits until the screen holds text; fails the test after the deadline.
  void Expect(const std::string& text,
              std::chrono::milliseconds deadline = std::chrono::seconds(30));
  // Waits until each given row (1..25) reads its text, trailing blanks aside.
  void WaitRows(const std::vector<std::pair<int, std::string>>& rows,
                std::chrono::milliseconds deadline = std::chrono::seconds(30));
  // One pass over the seven fields; the values after it.
  Shown Pass(const Shown& shown, const Description& typed);
  // The verification pass with ENTER at every field (shown under the
  // heading when the screen was cleared for it), then the confirmation.
  void VerifyAndConfirm(const Shown& values);
  // A whole description: first pass, verification, confirmation.
  Shown Describe(const Shown& shown, const Description& typed);
  // The exit status once the program has ended (its last screen stays).
  std::optional<int> ExitStatus() const;

 private:
  support::TmuxSession session_;
  std::string status_path_;
};

// The cursor line of a screen: its last non-empty row (row 25 holds the
// press-any-key prompt).
using support::CursorLine;
// The rows of a screen, 1-based (index 0 unused).
using support::Rows;

}  // namespace wholerun
