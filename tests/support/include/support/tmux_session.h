// Drives the built program in a private tmux server at 80 x 25, the way a
// person at the terminal would: keys in, screens out. Waits poll for the
// expected text with a deadline; nothing sleeps a fixed time.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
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
  // Waits until the program has ended; its exit status, nullopt on timeout.
  std::optional<int> WaitExit(std::chrono::milliseconds deadline = std::chrono::seconds(20)) const;
  // The pid of the program in the pane (once it has started).
  int Pid() const;

 private:
  std::string Tmux(const std::string& args) const;
  std::string socket_;
  std::string status_path_;
};

}  // namespace support
