#include "support/tmux_session.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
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
  return p ? p : "build/granulog";
}

std::string SourceDir() {
  const char* p = std::getenv("GRANULOG_SOURCE_DIR");
  return p ? p : ".";
}

TmuxSession::TmuxSession(const std::string& command, const std::string& dir,
                         const std::map<std::string, std::string>& env) {
  static int counter = 0;
  socket_ = "granulog-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
  std::string envs = " -e LC_ALL=C.UTF-8 -e TERM=tmux-256color";
  for (const auto& [k, v] : env) envs += " -e " + ShellQuote(k + "=" + v);
  std::string cmd = "cd " + ShellQuote(dir) + " && exec " + command;
  Tmux("-f /dev/null start-server \\; set -g default-terminal tmux-256color \\; "
       "set -g remain-on-exit on \\; set -g escape-time 0 \\; new-session -d -s t -x 80 -y 25" +
       envs + " " + ShellQuote(cmd));
}

TmuxSession::~TmuxSession() { Tmux("kill-server"); }

std::string TmuxSession::Tmux(const std::string& args) const {
  return Capture("tmux -L " + socket_ + " " + args + " 2>/dev/null");
}

void TmuxSession::Type(const std::string& text) { Tmux("send-keys -t t -l " + ShellQuote(text)); }

void TmuxSession::Key(const std::string& name) { Tmux("send-keys -t t " + name); }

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
    std::string s = Tmux("display -p -t t '#{pane_dead} #{pane_dead_status}'");
    if (s.rfind("1 ", 0) == 0) return std::atoi(s.c_str() + 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

int TmuxSession::Pid() const { return std::atoi(Tmux("display -p -t t '#{pane_pid}'").c_str()); }

}  // namespace support
