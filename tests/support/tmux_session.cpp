#include "support/tmux_session.h"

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

std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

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
  auto end = std::chrono::steady_clock::now() + deadline;
  while (std::chrono::steady_clock::now() < end) {
    if (Screen().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

std::optional<int> TmuxSession::WaitExit(std::chrono::milliseconds deadline) const {
  auto end = std::chrono::steady_clock::now() + deadline;
  while (std::chrono::steady_clock::now() < end) {
    std::ifstream f(status_path_);
    int status = -1;
    if (f >> status) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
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
