#include "pane_run.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "processes.h"

namespace faults {
namespace {

constexpr const char* kModes =
    "'#{alternate_on} #{keypad_flag} #{keypad_cursor_flag} #{cursor_flag}'";

using support::ShellQuote;

// The script the pane runs; returns the command that starts it.
std::string WriteScript(const support::TempDir& side, const PaneOptions& options) {
  auto at = [&](const std::string& name) { return ShellQuote(side.File(name)); };
  std::ostringstream s;
  // The terminal closing hangs up this shell too: it must live on to note
  // the program's status.
  s << "trap : HUP\n"
    << "tmux display -p '#{socket_path}' > " << at("socket") << "\n"
    << "stty -g > " << at("stty.before") << "\n"
    << "tmux display -p " << kModes << " > " << at("modes.before") << "\n"
    << options.Wrapper << " " << ShellQuote(support::ProgramPath()) << " 2> " << at("stderr")
    << "\n"
    << "status=$?\n"
    << "stty -g > " << at("stty.after") << " 2> /dev/null\n"
    << "tmux display -p " << kModes << " > " << at("modes.after") << " 2> /dev/null\n"
    << "echo $status > " << at("status.new") << " && mv " << at("status.new") << " " << at("status")
    << "\n";
  side.Write("run.sh", s.str());
  return "sh " + ShellQuote(side.File("run.sh"));
}

std::map<std::string, std::string> PaneEnv(const support::TempDir& side,
                                           const PaneOptions& options) {
  std::map<std::string, std::string> env = options.Env;
  env.emplace("GRANULOG_PRINTER", side.File("printer.out"));
  return env;
}

}  // namespace

PaneOptions UnderTracer(const std::string& wrapper) {
  PaneOptions options;
  options.Wrapper = wrapper;
  const char* asan = std::getenv("ASAN_OPTIONS");
  options.Env["ASAN_OPTIONS"] =
      std::string(asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : "") +
      "detect_leaks=0";
  return options;
}

std::string StraceUnusable() {
  if (std::system("strace -V > /dev/null 2>&1") != 0) return "strace is not installed";
  if (std::system("strace -f -o /dev/null true > /dev/null 2>&1") != 0)
    return "strace cannot trace here (ptrace not permitted)";
  return "";
}

void PrintTo(const TerminalState& t, std::ostream* os) {
  *os << "stty " << t.Settings << ", modes " << t.Modes;
}

PaneRun::PaneRun(const support::TempDir& work, const PaneOptions& options)
    : session_(WriteScript(side_, options), work.Path(), PaneEnv(side_, options)),
      program_name_(
          std::filesystem::path(support::ProgramPath()).filename().string().substr(0, 15)),
      shell_pid_(session_.Pid()) {}

PaneRun::~PaneRun() {
  // Ends every process of the run that is still there (a program that did
  // not die when it should have, a tracer) before the server goes.
  if (shell_pid_ <= 0) return;
  for (pid_t pid : Descendants(shell_pid_)) ::kill(pid, SIGKILL);
}

void PaneRun::WaitPrompt(const std::string& prompt, std::chrono::milliseconds deadline) const {
  support::ExpectPrompt(session_, prompt, deadline);
}

void PaneRun::Expect(const std::string& text, std::chrono::milliseconds deadline) const {
  support::ExpectText(session_, text, deadline);
}

void PaneRun::Answer(const std::string& prompt, const std::string& text) {
  support::AnswerPrompt(session_, prompt, text, kDeadline);
}

void PaneRun::ToSourceMenu() { support::ToSourceMenu(session_, kDeadline); }

void PaneRun::StartUp(const std::string& key) {
  ASSERT_NO_FATAL_FAILURE(ToSourceMenu());
  session_.Type(key);
  ASSERT_NO_FATAL_FAILURE(Answer("Do you want diagnostic listings? [Default = No] ?", ""));
  ASSERT_NO_FATAL_FAILURE(Answer("Do you want printed output? [Default = Yes] ?", "n"));
  ASSERT_NO_FATAL_FAILURE(Answer("When done, please hit 'RETURN' ?", ""));
  ASSERT_NO_FATAL_FAILURE(WaitPrompt("Operator Name: []"));
}

void PaneRun::Describe() {
  const std::pair<const char*, const char*> first[] = {
      {"Operator Name: []", "Fay"},
      {"Requested by:  []", "Core lab"},
      {"Cruise I.D.:   []", "C7"},
      {"Project I.D.:  []", "P2"},
      {"Sample I.D.:   [PLEASE ENTER]", "S-1"},
      {"Lab Number: (format 'AAnnn') [PLEASE ENTER]", "AB123"},
      {"Tube Diameter [ 200 ]", ""},
  };
  for (const auto& [prompt, answer] : first) ASSERT_NO_FATAL_FAILURE(Answer(prompt, answer));
  ASSERT_NO_FATAL_FAILURE(Expect("PLEASE VERIFY THE DATA"));
  const char* verify[] = {
      "Operator Name: [Fay]",  "Requested by:  [Core lab]", "Cruise I.D.:   [C7]",
      "Project I.D.:  [P2]",   "Sample I.D.:   [S-1]",      "Lab Number: (format 'AAnnn') [AB123]",
      "Tube Diameter [ 200 ]",
  };
  for (const char* prompt : verify) ASSERT_NO_FATAL_FAILURE(Answer(prompt, ""));
  ASSERT_NO_FATAL_FAILURE(WaitPrompt("All entries correct? [Y]"));
}

void PaneRun::ToDecision() {
  ASSERT_NO_FATAL_FAILURE(Describe());
  ASSERT_NO_FATAL_FAILURE(Answer("All entries correct? [Y]", ""));
  ASSERT_NO_FATAL_FAILURE(WaitPrompt(kDecisionPrompt));
}

pid_t PaneRun::ProgramPid(std::chrono::milliseconds deadline) {
  pid_t found = 0;
  support::PollUntil(
      [&] {
        if (shell_pid_ <= 0) shell_pid_ = session_.Pid();
        for (pid_t pid : Descendants(shell_pid_))
          if (CommandName(pid) == program_name_) found = pid;
        return found != 0;
      },
      deadline);
  return found;
}

void PaneRun::CloseTerminal() {
  const std::string socket = support::TrimEnd(Noted("socket"));
  ASSERT_FALSE(socket.empty()) << "the pane's tmux socket was not noted";
  ASSERT_EQ(std::system(("tmux -S " + ShellQuote(socket) + " kill-pane -t t").c_str()), 0);
}

std::optional<int> PaneRun::WaitExit(std::chrono::milliseconds deadline) const {
  return support::WaitForNumberInFile(side_.File("status"), deadline);
}

std::string PaneRun::Noted(const std::string& name) const { return side_.Read(name).value_or(""); }

TerminalState PaneRun::Before() const {
  return {support::TrimEnd(Noted("stty.before")), support::TrimEnd(Noted("modes.before"))};
}

TerminalState PaneRun::After() const {
  return {support::TrimEnd(Noted("stty.after")), support::TrimEnd(Noted("modes.after"))};
}

std::string PaneRun::Stderr() const { return Noted("stderr"); }

}  // namespace faults
