// The start-up of the built program at a real terminal (tmux, 80 x 25).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "support/tmux_session.h"

namespace {

using support::TmuxSession;

// The program under a shell that shows its exit status on the screen as
// "[exit N]" once it has ended (tmux itself may report a dead pane before
// it knows the status). The shell survives the break key.
std::string Command() {
  return "sh -c 'trap : INT; \"$0\"; echo \"[exit $?]\"' '" + support::ProgramPath() + "'";
}

std::optional<int> ExitStatus(const TmuxSession& s) {
  if (!s.WaitFor("[exit ")) return std::nullopt;
  const std::string screen = s.Screen();
  return std::atoi(screen.c_str() + screen.find("[exit ") + 6);
}

std::string Shades(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "░";
  return s;
}

TEST(StartUpAtTheTerminal, ScreensOptionsAndInstructions) {
  support::TempDir dir;
  TmuxSession s(Command(), dir.Path());

  ASSERT_TRUE(s.WaitFor("SEDIMENTOLOGY LABORATORY - GRAIN SIZING")) << s.Screen();
  EXPECT_EQ(s.Row(8), Shades(20) + "SEDIMENTOLOGY LABORATORY - GRAIN SIZING" + Shades(21));
  EXPECT_EQ(s.Row(5),
            "░░░░░░░░░░░φ░░░░░░░░░░░φ░░░░░░░░░░░φ░░░░░░░░░░░φ░░░░░░░░░░░φ░░░░░░░░░░░φ░░░░░░░░");
  EXPECT_EQ(s.Row(24), Shades(80));

  ASSERT_TRUE(s.WaitFor("Press any key to continue")) << s.Screen();
  EXPECT_EQ(s.Row(1), "          ╔══════════════════════════════════════════════════════════╗");
  EXPECT_EQ(s.Row(3), "          ║ COULTER(r)  Multisizer II - Raw Data Acquisition Program ║");
  EXPECT_EQ(s.Row(5), "          ╚══════════════════════════════════════════════════════════╝");
  EXPECT_EQ(s.Row(9), "   This program converts 256 Channel Multisizer II data to 12 or 14");
  EXPECT_EQ(s.Row(15), "   1.   MS_LABEL.DAT   an ASCII header lable text file");
  EXPECT_EQ(s.Row(25), "Press any key to continue");

  s.Type(" ");
  ASSERT_TRUE(s.WaitFor("   By:")) << s.Screen();
  EXPECT_EQ(s.Row(5), "   By:");
  s.Type(" ");

  ASSERT_TRUE(s.WaitFor("Just strike ENTER for normal operation")) << s.Screen();
  EXPECT_EQ(s.Screen().substr(0, 200),
            std::string("\n\n"
                        "1. Read data from Multisizer II via COM port 1\n"
                        "2. Read data from Multisizer II via COM port 2\n"
                        "3. Read data from file MSII.DAT\n"
                        "\n"
                        "Please enter 1,2,3 [Default = 1]\n"
                        "Just strike ENTER for normal operation\n")
                .substr(0, 200));
  s.Type("2");
  ASSERT_TRUE(s.WaitFor("Do you want diagnostic listings? [Default = No] ?")) << s.Screen();
  EXPECT_EQ(s.Row(9), "");  // the source key is not echoed
  EXPECT_EQ(s.Row(10), "");
  s.Type("yes");
  s.Key("Enter");
  ASSERT_TRUE(s.WaitFor("Do you want printed output? [Default = Yes] ?")) << s.Screen();
  EXPECT_EQ(s.Row(11), "Do you want diagnostic listings? [Default = No] ? yes");
  s.Type("no");
  s.Key("Enter");

  ASSERT_TRUE(s.WaitFor("When done, please hit 'RETURN' ?")) << s.Screen();
  EXPECT_EQ(s.Row(1), "  ********************* GRANULOG ************************");
  EXPECT_EQ(s.Row(2), "  Coulter MultiSizer II Data Logging Program");
  EXPECT_EQ(s.Row(3), "  Version # 101098 Y2K");
  EXPECT_EQ(s.Row(6),
            "Please answer query questions with 'Y' for Yes, 'N' for No, or the information");
  EXPECT_EQ(s.Row(7),
            "asked for. You may also just hit the 'RETURN' key to accept the default reply");
  EXPECT_EQ(s.Row(8), "which is contained within square brackets, i.e. [ BLA ].");
  EXPECT_EQ(s.Row(10), "Please set printer to proper 'Top Of Form' then turn it ON.");
  EXPECT_EQ(s.Row(11), "Set the Coulter Multisizer II for normal operation.");
  EXPECT_EQ(s.Row(12), "When done, please hit 'RETURN' ?");

  // The first sample's dialogue goes on below the instructions.
  s.Key("Enter");
  ASSERT_TRUE(s.WaitFor("Operator Name: []")) << s.Screen();
  EXPECT_EQ(s.Row(12), "When done, please hit 'RETURN' ?");
  EXPECT_EQ(s.Row(14), "Enter 'Q' to Quit");
  EXPECT_EQ(s.Row(16), "Operator Name: []");
  s.Type("Q");
  s.Key("Enter");
  EXPECT_EQ(ExitStatus(s), 0);
}

// Runs the program through the shell with its output in files of dir; the exit status.
int RunPlain(const support::TempDir& dir, const std::string& args) {
  const std::string cmd = "cd '" + dir.Path() + "' && '" + support::ProgramPath() + "' " + args +
                          " </dev/null >out.txt 2>err.txt";
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StartUpAtTheTerminal, AnArgumentGetsTheUsage) {
  support::TempDir dir;
  EXPECT_EQ(RunPlain(dir, "--color"), 2);
  EXPECT_EQ(dir.Read("err.txt").value_or("").rfind("granulog: unknown argument '--color'\n", 0),
            0u);
  EXPECT_EQ(dir.Read("out.txt").value_or("?"), "");
  EXPECT_EQ(RunPlain(dir, "--help"), 0);
  EXPECT_EQ(dir.Read("out.txt").value_or("").rfind("usage: granulog\n", 0), 0u);
}

TEST(StartUpAtTheTerminal, WithoutATerminalOneLineAndStatus1) {
  support::TempDir dir;
  EXPECT_EQ(RunPlain(dir, ""), 1);
  const std::string err = dir.Read("err.txt").value_or("");
  EXPECT_EQ(err.rfind("granulog: ", 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(dir.Read("out.txt").value_or("?"), "");
}

}  // namespace
