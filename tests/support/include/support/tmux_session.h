// Drives the built program in a private tmux server at 80 x 25, the way a
// person at the terminal would: keys in, screens out. Waits poll for the
// expected text with a deadline; nothing sleeps a fixed time.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace support {

// A fresh temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const;
  // The file's bytes; nullopt when it does not exist.
  std::optional<std::string> Read(const std::string& name) const;

 private:
  std::string path_;
};

// The built program (GRANULOG_BINARY) and the source tree (GRANULOG_SOURCE_DIR).
std::string ProgramPath();
std::string SourceDir();

// The one waiting core of the drivers: asks `done` every 20 ms until it
// answers true (then true) or the deadline has passed (then false).
bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline);

// Waits until process `pid` sits still in one system call (asleep in it at
// two polls in a row, the same call both times: waiting for a key, for the
// instrument or for a lock, with nothing to do). False after the deadline.
bool WaitUntilIdleInACall(int pid, std::chrono::milliseconds deadline);

// Waits for a file holding a number (an exit status written down by a
// shell); the number, nullopt after the deadline.
std::optional<int> WaitForNumberInFile(const std::string& path, std::chrono::milliseconds deadline);

// A text quoted for /bin/sh.
std::string ShellQuote(const std::string& text);

// The rows of a screen, 1-based (index 0 unused), always 25.
std::vector<std::string> Rows(const std::string& screen);
// The cursor line of a screen: its last non-empty row, trailing blanks
// removed (row 25 holds the press-any-key prompt).
std::string CursorLine(const std::string& screen);
// Trailing blanks and line ends removed.
std::string TrimEnd(std::string text);

// Rows (1..25) and the text each must read, trailing blanks aside.
using RowTexts = std::vector<std::pair<int, std::string>>;

class TmuxSession {
 public:
  // Starts `command` (run by /bin/sh) in working folder `dir` with the
  // extra environment `env`. The exit status is recorded for WaitExit.
  TmuxSession(const std::string& command, const std::string& dir,
              const std::map<std::string, std::string>& env = {});
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Literal text (UTF-8), sent as typed.
  void Type(const std::string& text);
  // tmux key names: "Enter", "Escape", "C-c", "F1", "BSpace".
  void Key(const std::string& name);
  // Makes the window columns x lines, as a user dragging its edge would.
  void Resize(int columns, int lines);

  // The screen: 25 rows, trailing blanks removed, joined by "\n".
  std::string Screen() const;
  // Row 1..25 of the screen.
  std::string Row(int line) const;
  // Waits until the screen contains text; false after the deadline.
  bool WaitFor(const std::string& text,
               std::chrono::milliseconds deadline = std::chrono::seconds(20)) const;
  // Waits until the cursor line reads prompt, trailing blanks aside; false
  // after the deadline.
  bool WaitForPrompt(const std::string& prompt,
                     std::chrono::milliseconds deadline = std::chrono::seconds(20)) const;
  // Waits until each given row reads its text; false after the deadline.
  bool WaitForRows(const RowTexts& rows,
                   std::chrono::milliseconds deadline = std::chrono::seconds(20)) const;
  // Waits until the program has ended; its exit status, nullopt on timeout.
  std::optional<int> WaitExit(std::chrono::milliseconds deadline = std::chrono::seconds(20)) const;
  // The pid of the program in the pane (once it has started).
  int Pid() const;

 private:
  std::string Tmux(const std::string& args) const;
  std::string socket_;
  std::string status_path_;
};

// The same waits as test assertions: a fatal failure after the deadline,
// showing what was awaited and the last screen. Call them under
// ASSERT_NO_FATAL_FAILURE.
void ExpectText(const TmuxSession& session, const std::string& text,
                std::chrono::milliseconds deadline);
void ExpectPrompt(const TmuxSession& session, const std::string& prompt,
                  std::chrono::milliseconds deadline);
void ExpectRows(const TmuxSession& session, const RowTexts& rows,
                std::chrono::milliseconds deadline);
// Waits for the prompt, then types the answer (if any) and ENTER.
void AnswerPrompt(TmuxSession& session, const std::string& prompt, const std::string& text,
                  std::chrono::milliseconds deadline);
// The program's first screens: the banner, the explanation and the credits,
// to the data source menu, waiting there.
void ToSourceMenu(TmuxSession& session, std::chrono::milliseconds deadline);

}  // namespace support
