#include "run_driver.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace wholerun {
namespace {

constexpr const char* kFakeTimeLibrary = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

std::map<std::string, std::string> Environment(const support::TempDir& dir,
                                               std::map<std::string, std::string> env) {
  env.emplace("GRANULOG_PRINTER", dir.File("printer.out"));
  env["LD_PRELOAD"] = kFakeTimeLibrary;
  env["FAKETIME"] = kPinnedClock;
  // Frozen wall clock only: the program's pauses and the terminal's escape
  // delay run on the monotonic clock and must go on ending.
  env["FAKETIME_DONT_FAKE_MONOTONIC"] = "1";
  // A sanitized program must accept the preloaded library before its runtime.
  const char* asan = std::getenv("ASAN_OPTIONS");
  env["ASAN_OPTIONS"] =
      std::string(asan && *asan ? std::string(asan) + ":" : "") + "verify_asan_link_order=0";
  return env;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

const std::string& Keep(const std::string& shown, const std::string& typed) {
  return typed.empty() ? shown : typed;
}

}  // namespace

Shown After(const Shown& shown, const Description& typed) {
  Shown v{Keep(shown.op, typed.op),
          Keep(shown.requested, typed.requested),
          Keep(shown.cruise, typed.cruise),
          Keep(shown.project, typed.project),
          Keep(shown.sample, typed.sample),
          shown.lab,
          shown.tube};
  if (!typed.lab.empty()) v.lab = Upper(typed.lab.substr(0, 2)) + typed.lab.substr(2, 3);
  if (!typed.tube.empty()) v.tube = " " + typed.tube + " ";
  return v;
}

std::string DemoFile(const std::string& name) {
  std::ifstream f(support::SourceDir() + "/demo/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << f.rdbuf();
  return bytes.str();
}

// The shell stays after the program: tmux scrolls a dead pane up by a line
// to say so, and the last screen the program leaves must be read as it is.
// The sleep blocks until the session is ended with the test.
Run::Run(const support::TempDir& dir, const std::map<std::string, std::string>& env)
    : session_("'" + support::ProgramPath() + "'; echo $? > '" + dir.File("exit.status") +
                   "'; exec sleep 3600",
               dir.Path(), Environment(dir, env)),
      status_path_(dir.File("exit.status")) {}

void Run::Expect(const std::string& text, std::chrono::milliseconds deadline) {
  support::ExpectText(session_, text, deadline);
}

void Run::WaitPrompt(const std::string& prompt, std::chrono::milliseconds deadline) {
  support::ExpectPrompt(session_, prompt, deadline);
}

void Run::WaitRows(const std::vector<std::pair<int, std::string>>& want,
                   std::chrono::milliseconds deadline) {
  support::ExpectRows(session_, want, deadline);
}

void Run::Answer(const std::string& prompt, const std::string& text) {
  support::AnswerPrompt(session_, prompt, text, std::chrono::seconds(30));
}

void Run::StartUp(const StartOptions& options) {
  ASSERT_NO_FATAL_FAILURE(support::ToSourceMenu(session_, std::chrono::seconds(30)));
  session_.Type(options.source);
  ASSERT_NO_FATAL_FAILURE(
      Answer("Do you want diagnostic listings? [Default = No] ?", options.diagnostics));
  ASSERT_NO_FATAL_FAILURE(Answer("Do you want printed output? [Default = Yes] ?", options.printed));
  ASSERT_NO_FATAL_FAILURE(Answer("When done, please hit 'RETURN' ?", ""));
  ASSERT_NO_FATAL_FAILURE(WaitPrompt("Operator Name: []"));
}

Shown Run::Pass(const Shown& shown, const Description& typed) {
  const Shown after = After(shown, typed);
  const std::pair<std::string, const std::string*> fields[] = {
      {"Operator Name: [" + shown.op + "] ", &typed.op},
      {"Requested by:  [" + shown.requested + "] ", &typed.requested},
      {"Cruise I.D.:   [" + shown.cruise + "] ", &typed.cruise},
      {"Project I.D.:  [" + shown.project + "] ", &typed.project},
      {"Sample I.D.:   [" + shown.sample + "] ", &typed.sample},
      {"Lab Number: (format 'AAnnn') [" + shown.lab + "] ", &typed.lab},
      {"Tube Diameter [" + shown.tube + "] ", &typed.tube},
  };
  for (const auto& [prompt, answer] : fields) {
    Answer(prompt, *answer);
    if (::testing::Test::HasFatalFailure()) break;
  }
  return after;
}

void Run::VerifyAndConfirm(const Shown& values) {
  ASSERT_NO_FATAL_FAILURE(Pass(values, {}));
  ASSERT_NO_FATAL_FAILURE(Answer("All entries correct? [Y] ", ""));
}

Shown Run::Describe(const Shown& shown, const Description& typed) {
  const Shown after = Pass(shown, typed);
  if (::testing::Test::HasFatalFailure()) return after;
  Expect("PLEASE VERIFY THE DATA");
  if (::testing::Test::HasFatalFailure()) return after;
  VerifyAndConfirm(after);
  return after;
}

std::optional<int> Run::ExitStatus() const {
  return support::WaitForNumberInFile(status_path_, std::chrono::seconds(30));
}

}  // namespace wholerun
