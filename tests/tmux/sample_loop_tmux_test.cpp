// One sample at a real terminal (tmux, 80 x 25): the description, its
// confirmation, and the ends of the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "support/tmux_session.h"

namespace {

using support::TmuxSession;

void Answer(TmuxSession& s, const std::string& text) {
  if (!text.empty()) s.Type(text);
  s.Key("Enter");
}

// Through the start-up screens with the given source key, no diagnostics
// and no printed output, to the first operator prompt.
void StartUpTo(TmuxSession& s, const std::string& source, const std::string& printed = "n") {
  ASSERT_TRUE(s.WaitFor("Press any key to continue")) << s.Screen();
  s.Type(" ");
  ASSERT_TRUE(s.WaitFor("   By:")) << s.Screen();
  s.Type(" ");
  ASSERT_TRUE(s.WaitFor("Just strike ENTER for normal operation")) << s.Screen();
  s.Type(source);
  ASSERT_TRUE(s.WaitFor("Do you want diagnostic listings?")) << s.Screen();
  Answer(s, "");
  ASSERT_TRUE(s.WaitFor("Do you want printed output?")) << s.Screen();
  Answer(s, printed);
  ASSERT_TRUE(s.WaitFor("When done, please hit 'RETURN' ?")) << s.Screen();
  Answer(s, "");
  ASSERT_TRUE(s.WaitFor("Operator Name: []")) << s.Screen();
}

// The program under a shell that shows its exit status on the screen as
// "[exit N]" once it has ended (tmux itself may report a dead pane before
// it knows the status). The shell survives the break key.
std::string Command(const std::string& redirect = "") {
  return "sh -c 'trap : INT; \"$0\" " + redirect + "; echo \"[exit $?]\"' '" +
         support::ProgramPath() + "'";
}

std::optional<int> ExitStatus(const TmuxSession& s) {
  if (!s.WaitFor("[exit ")) return std::nullopt;
  const std::string screen = s.Screen();
  return std::atoi(screen.c_str() + screen.find("[exit ") + 6);
}

// Waits for a prompt, then answers it.
void At(TmuxSession& s, const std::string& prompt, const std::string& text) {
  ASSERT_TRUE(s.WaitFor(prompt)) << "waiting for " << prompt << "\n" << s.Screen();
  Answer(s, text);
}

TEST(SampleAtTheTerminal, DescriptionConfirmedThenNoCaptureFile) {
  support::TempDir dir;
  TmuxSession s(Command(), dir.Path(), {{"GRANULOG_PRINTER", dir.File("printer.out")}});
  ASSERT_NO_FATAL_FAILURE(StartUpTo(s, "3", ""));

  Answer(s, "bench tech");
  At(s, "Requested by:  []", "core curator");
  At(s, "Cruise I.D.:   []", "CR-42");
  At(s, "Project I.D.:  []", "P7");
  At(s, "Sample I.D.:   [PLEASE ENTER]", "CORE 12 A");
  At(s, "Lab Number: (format 'AAnnn') [PLEASE ENTER]", "ab123");
  At(s, "Tube Diameter [ 200 ]", "");

  ASSERT_TRUE(s.WaitFor("PLEASE VERIFY THE DATA")) << s.Screen();
  EXPECT_EQ(s.Row(1), "PLEASE VERIFY THE DATA");
  At(s, "Operator Name: [bench tech]", "");
  At(s, "Requested by:  [core curator]", "");
  At(s, "Cruise I.D.:   [CR-42]", "");
  At(s, "Project I.D.:  [P7]", "");
  At(s, "Sample I.D.:   [CORE 12 A]", "");
  At(s, "Lab Number: (format 'AAnnn') [AB123]", "");
  At(s, "Tube Diameter [ 200 ]", "");
  // "yes" is not a confirmation: the verification pass again, below it.
  At(s, "All entries correct? [Y]", "yes");
  // Earlier screens hold the same prompts: wait for the block growing below "yes".
  std::string block = "All entries correct? [Y] yes\n";
  for (const char* prompt :
       {"Operator Name: [bench tech]", "Requested by:  [core curator]", "Cruise I.D.:   [CR-42]",
        "Project I.D.:  [P7]", "Sample I.D.:   [CORE 12 A]", "Lab Number: (format 'AAnnn') [AB123]",
        "Tube Diameter [ 200 ]"}) {
    block += std::string("\n") + prompt;
    At(s, block, "");
    block += "\n";
  }
  block +=
      "\n"
      "Data will be recorded equivalent to Coulter Model TA II data\n"
      "from channels                        3     to     14\n"
      "corresponding to lower boundries   ~0.6  to   50.8  microns.\n"
      "and a maximum particle diameter of   64  microns.\n"
      "\n"
      "All entries correct? [Y]";
  At(s, block, "");

  ASSERT_TRUE(s.WaitFor("a COM port for real time data logging.")) << s.Screen();
  EXPECT_EQ(ExitStatus(s), 0);
  // The last screen stays readable after the end.
  const std::string screen = s.Screen();
  const auto header = screen.find("CORE 12 A\n");
  const auto reading = screen.find("   Reading Raw Data  - Please Wait\n");
  const auto message = screen.find(
      "\nNo raw data file MSII.DAT was found. Create the file or select\n"
      "a COM port for real time data logging.\n");
  EXPECT_NE(header, std::string::npos) << screen;
  EXPECT_NE(reading, std::string::npos) << screen;
  EXPECT_NE(message, std::string::npos) << screen;
  EXPECT_LT(header, reading);
  EXPECT_LT(reading, message);
  EXPECT_NE(screen.find("AB123"), std::string::npos) << screen;

  // The printed page holds the header block alone: seven lines, no form feed.
  const std::string printed = dir.Read("printer.out").value_or("");
  EXPECT_EQ(printed.rfind("Lab Number AB123\r\nOperator: ", 0), 0u) << printed;
  size_t lines = 0;
  for (size_t at = printed.find("\r\n"); at != std::string::npos; at = printed.find("\r\n", at + 2))
    ++lines;
  EXPECT_EQ(lines, 7u) << printed;
  EXPECT_EQ(printed.find('\f'), std::string::npos) << printed;
  EXPECT_TRUE(printed.ends_with("\r\n\r\n")) << printed;
}

TEST(SampleAtTheTerminal, MissingLabelFileEndsWithItsReport) {
  support::TempDir dir;
  const std::filesystem::path root = std::filesystem::path(support::SourceDir());
  std::ifstream demo(root / "demo" / "MSII.DAT", std::ios::binary);
  std::ostringstream bytes;
  bytes << demo.rdbuf();
  ASSERT_FALSE(bytes.str().empty()) << "the demo capture file is missing";
  dir.Write("MSII.DAT", bytes.str());
  TmuxSession s(Command("2>err.txt"), dir.Path());
  ASSERT_NO_FATAL_FAILURE(StartUpTo(s, "3"));
  for (const char* answer : {"bench tech", "", "", "", "S1", "AB1", ""}) Answer(s, answer);
  ASSERT_TRUE(s.WaitFor("PLEASE VERIFY THE DATA")) << s.Screen();
  for (int i = 0; i < 7; ++i) Answer(s, "");
  At(s, "All entries correct? [Y]", "");
  EXPECT_EQ(ExitStatus(s), 1);
  EXPECT_NE(s.Screen().find("\nFile not found: MS_LABEL.DAT\n"), std::string::npos) << s.Screen();
  EXPECT_EQ(dir.Read("err.txt"), "granulog: File not found: MS_LABEL.DAT\n");
}

TEST(SampleAtTheTerminal, BreakKeyAtAPromptShowsBreakAndExits130) {
  support::TempDir dir;
  TmuxSession s(Command(), dir.Path());
  ASSERT_NO_FATAL_FAILURE(StartUpTo(s, "3"));
  Answer(s, "bench tech");
  ASSERT_TRUE(s.WaitFor("Requested by:  []")) << s.Screen();
  s.Type("half typ");
  ASSERT_TRUE(s.WaitFor("Requested by:  [] half typ")) << s.Screen();
  s.Key("C-c");
  ASSERT_TRUE(s.WaitFor("*Break*")) << s.Screen();
  EXPECT_EQ(ExitStatus(s), 130);
  EXPECT_NE(s.Screen().find("Requested by:  [] half typ\n*Break*"), std::string::npos)
      << s.Screen();
}

TEST(SampleAtTheTerminal, QAtTheFirstOperatorPromptEndsTheRun) {
  support::TempDir dir;
  TmuxSession s(Command(), dir.Path());
  ASSERT_NO_FATAL_FAILURE(StartUpTo(s, "1"));
  Answer(s, "Q");
  EXPECT_EQ(ExitStatus(s), 0);
  const std::string screen = s.Screen();
  EXPECT_NE(screen.find("Operator Name: [] Q\n"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("granulog:"), std::string::npos) << screen;
}

}  // namespace
