// The real Terminal under tmux, through a small probe program: glyphs at
// the top-left, keys as program keys, the break key, the last screen kept.
#include <string>

#include "gtest/gtest.h"
#include "support/tmux_session.h"

namespace {

TEST(TerminalTmuxTest, ShowsGlyphsMapsKeysAndEndsOnTheBreakKey) {
  support::TempDir dir;
  support::TmuxSession tmux(PLATFORM_TERMINAL_PROBE, dir.Path());
  ASSERT_TRUE(tmux.WaitFor("Probe ╔═╗ ░φ ☺ ready")) << tmux.Screen();
  EXPECT_EQ(tmux.Row(25), "Press any key to continue");

  struct Step {
    bool literal;
    std::string keys;
    std::string codes;
  } steps[] = {
      {false, "F1", "0 59"},    {false, "F12", "0 134"}, {false, "Up", "0 72"},
      {false, "NPage", "0 81"}, {false, "DC", "0 83"},   {false, "C-Left", "0 115"},
      {true, "é", "130"},       {true, "Z", "90"},       {false, "Enter", "13"},
      {false, "BSpace", "8"},
  };
  int count = 0;
  for (const Step& step : steps) {
    if (step.literal)
      tmux.Type(step.keys);
    else
      tmux.Key(step.keys);
    std::string expected = "key " + std::to_string(++count) + ": " + step.codes;
    EXPECT_TRUE(tmux.WaitFor(expected)) << step.keys << "\n" << tmux.Screen();
  }

  tmux.Key("C-c");
  // The probe reports the break on standard error after Restore(); the
  // last frame stays readable above it.
  EXPECT_TRUE(tmux.WaitExit().has_value());
  EXPECT_TRUE(tmux.WaitFor("*Break*")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("key 10: 8"), std::string::npos) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("Press any key to continue\n*Break*"), std::string::npos)
      << tmux.Screen();
}

TEST(TerminalTmuxTest, EscAloneIsAKeyAfterTheEscapeDelay) {
  support::TempDir dir;
  support::TmuxSession tmux(PLATFORM_TERMINAL_PROBE, dir.Path());
  ASSERT_TRUE(tmux.WaitFor("ready")) << tmux.Screen();
  tmux.Key("Escape");
  EXPECT_TRUE(tmux.WaitFor("key 1: 27")) << tmux.Screen();
  tmux.Type("x");
  EXPECT_TRUE(tmux.WaitFor("key 2: 120")) << tmux.Screen();
  tmux.Type("q");
  EXPECT_TRUE(tmux.WaitExit().has_value());
}

TEST(TerminalTmuxTest, ATooSmallWindowShowsTheNoticeAndTheScreenComesBack) {
  support::TempDir dir;
  support::TmuxSession tmux(PLATFORM_TERMINAL_PROBE, dir.Path());
  ASSERT_TRUE(tmux.WaitFor("ready")) << tmux.Screen();
  tmux.Resize(60, 20);
  EXPECT_TRUE(tmux.WaitFor("Please make this window at least 80 columns")) << tmux.Screen();
  tmux.Resize(80, 25);
  ASSERT_TRUE(tmux.WaitFor("Probe ╔═╗ ░φ ☺ ready")) << tmux.Screen();
  EXPECT_EQ(tmux.Row(25), "Press any key to continue");
  // Keys are read as before the resize.
  tmux.Key("F1");
  EXPECT_TRUE(tmux.WaitFor("key 1: 0 59")) << tmux.Screen();
  tmux.Type("q");
  EXPECT_TRUE(tmux.WaitExit().has_value());
}

TEST(TerminalTmuxTest, AnOrdinaryEndLeavesTheScreen) {
  support::TempDir dir;
  support::TmuxSession tmux(PLATFORM_TERMINAL_PROBE, dir.Path());
  ASSERT_TRUE(tmux.WaitFor("ready")) << tmux.Screen();
  tmux.Type("q");
  EXPECT_TRUE(tmux.WaitExit().has_value());
  EXPECT_NE(tmux.Screen().find("key 1: 113"), std::string::npos) << tmux.Screen();
}

}  // namespace
