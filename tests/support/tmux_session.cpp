#include "support/tmux_session.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace support {
namespace {

std::string Capture(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) throw std::runtime_error("cannot run: " + command);
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  pclose(p);
  return out;
}

}  // namespace

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "granulog-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream f(File(name), std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::optional<std::string> TempDir::Read(const std::string& name) const {
  std::ifstream f(File(name), std::ios::binary);
  if (!f) return std::nullopt;
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string ShellQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

namespace {

// The process's state letter (R running, S asleep, ...) and the system call
// it is in (the first line of /proc/PID/syscall: its number and arguments;
// "running" when it is in none).
std::pair<char, std::string> StateAndCall(int pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  std::ifstream stat_file(proc + "/stat");
  std::string stat;
  std::getline(stat_file, stat);
  // The state follows the command name, which is in parentheses.
  const std::size_t close = stat.rfind(')');
  const char state = close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : '?';
  std::ifstream call_file(proc + "/syscall");
  std::string call;
  std::getline(call_file, call);
  return {state, call};
}

}  // namespace

bool WaitUntilIdleInACall(int pid, std::chrono::milliseconds deadline) {
  std::pair<char, std::string> before{'?', ""};
  return PollUntil(
      [&] {
        const std::pair<char, std::string> now = StateAndCall(pid);
        const bool idle =
            now.first == 'S' && !now.second.empty() && now.second != "running" && now == before;
        before = now;
        return idle;
      },
      deadline);
}

std::optional<int> WaitForNumberInFile(const std::string& path,
                                       std::chrono::milliseconds deadline) {
  std::optional<int> number;
  PollUntil(
      [&] {
        std::ifstream f(path);
        if (int n = 0; f >> n) number = n;
        return number.has_value();
      },
      deadline);
  return number;
}

std::string TrimEnd(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
  return text;
}

std::vector<std::string> Rows(const std::string& screen) {
  std::vector<std::string> rows{""};
  std::istringstream in(screen);
  for (std::string row; rows.size() < 26 && std::getline(in, row);) rows.push_back(row);
  while (rows.size() < 26) rows.emplace_back();
  return rows;
}

std::string CursorLine(const std::string& screen) {
  const auto rows = Rows(screen);
  for (int i = 25; i >= 1; --i) {
    if (std::string row = TrimEnd(rows[static_cast<std::size_t>(i)]); !row.empty()) return row;
  }
  return "";
}

std::string ProgramPath() {
  const char* p = std::getenv("GRANULOG_BINARY");
  return p ? p : GRANULOG_BUILT_BINARY;
}

std::string SourceDir() {
  const char* p = std::getenv("GRANULOG_SOURCE_DIR");
  return p ? p : GRANULOG_SOURCE_TREE;
}

TmuxSession::TmuxSession(const std::string& command, const std::string& dir,
                         const std::map<std::string, std::string>& env) {
  static int counter = 0;
  socket_ = "granulog-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
  status_path_ = (std::filesystem::temp_directory_path() / (socket_ + ".status")).string();
  std::filesystem::remove(status_path_);
  std::string envs = " -e LC_ALL=C.UTF-8 -e TERM=tmux-256color";
  for (const auto& [k, v] : env) envs += " -e " + ShellQuote(k + "=" + v);
  // tmux does not always learn a dead pane's exit status, so a small shell
  // writes it down. It ignores the break key itself (the program in front
  // still gets it), and it writes nothing on the screen.
  std::string cmd = "trap : INT; cd " + ShellQuote(dir) + " && " + command + "; echo $? > " +
                    ShellQuote(status_path_);
  Tmux(
      "-f /dev/null start-server \\; set -g default-terminal tmux-256color \\; "
      "set -g remain-on-exit on \\; set -g escape-time 0 \\; new-session -d -s t -x 80 -y 25" +
      envs + " " + ShellQuote("sh -c " + ShellQuote(cmd)));
}

TmuxSession::~TmuxSession() {
  Tmux("kill-server");
  std::error_code ec;
  std::filesystem::remove(status_path_, ec);
  // kill-server leaves the socket file behind in the per-user folder.
  const char* tmpdir = std::getenv("TMUX_TMPDIR");
  std::filesystem::remove(std::filesystem::path(tmpdir && *tmpdir ? tmpdir : "/tmp") /
                              ("tmux-" + std::to_string(getuid())) / socket_,
                          ec);
}

std::string TmuxSession::Tmux(const std::string& args) const {
  return Capture("tmux -L " + socket_ + " " + args + " 2>/dev/null");
}

void TmuxSession::Type(const std::string& text) { Tmux("send-keys -t t -l " + ShellQuote(text)); }

void TmuxSession::Key(const std::string& name) { Tmux("send-keys -t t " + name); }

void TmuxSession::Resize(int columns, int lines) {
  Tmux("resize-window -t t -x " + std::to_string(columns) + " -y " + std::to_string(lines));
}

std::string TmuxSession::Screen() const {
  std::string s = Tmux("capture-pane -p -t t");
  std::istringstream in(s);
  std::string line, out;
  int n = 0;
  while (std::getline(in, line) && n < 25) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (n++) out += '\n';
    out += line;
  }
  return out;
}

std::string TmuxSession::Row(int line) const {
  std::istringstream in(Screen());
  std::string row;
  for (int i = 1; i <= line; ++i) {
    if (!std::getline(in, row)) return "";
  }
  return row;
}

bool TmuxSession::WaitFor(const std::string& text, std::chrono::milliseconds deadline) const {
  return PollUntil([&] { return Screen().find(text) != std::string::npos; }, deadline);
}

bool TmuxSession::WaitForPrompt(const std::string& prompt,
                                std::chrono::milliseconds deadline) const {
  const std::string want = TrimEnd(prompt);
  return PollUntil([&] { return CursorLine(Screen()) == want; }, deadline);
}

bool TmuxSession::WaitForRows(const RowTexts& want, std::chrono::milliseconds deadline) const {
  return PollUntil(
      [&] {
        const auto rows = Rows(Screen());
        for (const auto& [line, text] : want) {
          if (TrimEnd(rows[static_cast<std::size_t>(line)]) != TrimEnd(text)) return false;
        }
        return true;
      },
      deadline);
}

std::optional<int> TmuxSession::WaitExit(std::chrono::milliseconds deadline) const {
  return WaitForNumberInFile(status_path_, deadline);
}

int TmuxSession::Pid() const {
  // The pane runs the small shell; the program is its child.
  std::string shell = Tmux("display -p -t t '#{pane_pid}'");
  while (!shell.empty() && shell.back() == '\n') shell.pop_back();
  std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
  int pid = 0;
  if (children >> pid) return pid;
  return std::atoi(shell.c_str());
}

}  // namespace support

namespace support {

void ExpectText(const TmuxSession& session, const std::string& text,
                std::chrono::milliseconds deadline) {
  ASSERT_TRUE(session.WaitFor(text, deadline)) << "waiting for: " << text << "\n"
                                               << session.Screen();
}

void ExpectPrompt(const TmuxSession& session, const std::string& prompt,
                  std::chrono::milliseconds deadline) {
  ASSERT_TRUE(session.WaitForPrompt(prompt, deadline))
      << "waiting for the prompt: " << TrimEnd(prompt) << "\n"
      << session.Screen();
}

void ExpectRows(const TmuxSession& session, const RowTexts& rows,
                std::chrono::milliseconds deadline) {
  if (session.WaitForRows(rows, deadline)) return;
  std::string wanted;
  for (const auto& [line, text] : rows) wanted += std::to_string(line) + ": " + text + "\n";
  FAIL() << "waiting for the rows\n" << wanted << "on\n" << session.Screen();
}

void AnswerPrompt(TmuxSession& session, const std::string& prompt, const std::string& text,
                  std::chrono::milliseconds deadline) {
  ASSERT_NO_FATAL_FAILURE(ExpectPrompt(session, prompt, deadline));
  if (!text.empty()) session.Type(text);
  session.Key("Enter");
}

void ToSourceMenu(TmuxSession& session, std::chrono::milliseconds deadline) {
  ASSERT_NO_FATAL_FAILURE(ExpectPrompt(session, "Press any key to continue", deadline));
  session.Type(" ");
  ASSERT_NO_FATAL_FAILURE(ExpectText(session, "   By:", deadline));
  session.Type(" ");
  ASSERT_NO_FATAL_FAILURE(
      ExpectPrompt(session, "Just strike ENTER for normal operation", deadline));
}

}  // namespace support
