/*
 * A console with scripted keys, a recording display and a screen model is put through its drawing
 * and waiting calls. Time is read from the clock of the scripted keys, so a test can state exactly
 * when a wait ended. A key is queued with the time at which it is pressed and stays unseen until
 * the clock gets there. Blocking calls throw ScriptEnded when the script holds no further key,
 * which is how the tests show that a call really waits.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fakes.h"

namespace console {
namespace {

using support::TestConsole;

// The glyphs are several bytes long in UTF-8, so the fill constructor of std::string cannot repeat
// them.
std::string Repeat(std::string_view glyph, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += glyph;
  return s;
}

TEST(WallpaperTest, MarksEndOnLines5To23AfterTheOneScroll) {
  TestConsole t;
  // Starting away from the top left corner shows that the wallpaper does not depend on where the
  // cursor was.
  t.con.MoveCursor(10, 10);
  t.con.PaintWallpaper();

  const std::string shade = Repeat("░", 80);
  // Six groups of 11 shades and a mark make 72 columns, and 8 more shades fill the row to 80. The
  // marks thus stand in columns 12, 24 and so on to 72.
  const std::string marks = Repeat(Repeat("░", 11) + "φ", 6) + Repeat("░", 8);
  std::string expected;
  for (int line = 1; line <= 24; ++line) {
    expected += (line % 6 == 5 ? marks : shade) + "\n";
  }
  expected += std::string(80, ' ');
  EXPECT_EQ(t.con.Model().Text(), expected);

  for (int line : {5, 11, 17, 23}) {
    for (int column : {12, 24, 36, 48, 60, 72}) {
      // Checks the stored code itself, apart from its translation to a glyph.
      EXPECT_EQ(t.con.Model().At(line, column).Char, 237) << line << "," << column;
    }
  }
  EXPECT_EQ(t.con.Model().Line(), 24);
  EXPECT_TRUE(t.con.Model().Pending());
  EXPECT_EQ(t.con.Model().At(1, 1), (Cell{176, 7, 0}));
}

// The inside of the frame is 58 columns wide, and the title gets k = (58 - length) / 2 blanks on
// both sides, a half being rounded to the even number. 56 characters give k = 1 and fit exactly.
// With an odd length the rounded k is used twice, so the title row comes out one column too wide
// or too narrow while the other rows keep their width.
TEST(TitleBoxTest, EvenOddAndHalfToEvenTitles) {
  const struct {
    std::string title;
    std::string box;
  } cases[] = {
      {"Multisizer II particle counter data logger for the bench",
       R"(          ╔══════════════════════════════════════════════════════════╗
          ║                                                          ║
          ║ Multisizer II particle counter data logger for the bench ║
          ║                                                          ║
          ╚══════════════════════════════════════════════════════════╝
)"},
      // 55 characters: k = 1.5 rounds to 2, the frame closes one column later.
      {"GRANULOG - Multisizer II particle size analysis logging",
       R"(          ╔══════════════════════════════════════════════════════════╗
          ║                                                          ║
          ║  GRANULOG - Multisizer II particle size analysis logging  ║
          ║                                                          ║
          ╚══════════════════════════════════════════════════════════╝
)"},
      // 57 characters: k = 0.5 rounds to 0, the frame closes one column earlier.
      {"Multisizer II particle counter data logger for the bench.",
       R"(          ╔══════════════════════════════════════════════════════════╗
          ║                                                          ║
          ║Multisizer II particle counter data logger for the bench.║
          ║                                                          ║
          ╚══════════════════════════════════════════════════════════╝
)"},
  };
  for (const auto& c : cases) {
    TestConsole t;
    t.con.MoveCursor(3, 1);
    t.con.DrawTitleBox(c.title);
    EXPECT_EQ(t.Rows(3, 8), c.box) << c.title.size();
    EXPECT_EQ(t.con.Model().Line(), 8);
    EXPECT_EQ(t.con.Model().Column(), 1);
  }
}

TEST(TitleBoxTest, FrameIsMadeOfTheDoubleLineCodes) {
  TestConsole t;
  t.con.DrawTitleBox("GRANULOG");
  const Screen& s = t.con.Model();
  EXPECT_EQ(s.At(1, 11).Char, 201);
  EXPECT_EQ(s.At(1, 12).Char, 205);
  EXPECT_EQ(s.At(1, 70).Char, 187);
  EXPECT_EQ(s.At(2, 11).Char, 186);
  EXPECT_EQ(s.At(3, 70).Char, 186);
  EXPECT_EQ(s.At(5, 11).Char, 200);
  EXPECT_EQ(s.At(5, 70).Char, 188);
  // With 8 characters k is (58 - 8) / 2 = 25.
  EXPECT_EQ(t.Row(3), std::string(10, ' ') + "║" + std::string(25, ' ') + "GRANULOG" +
                          std::string(25, ' ') + "║");
}

class PressAnyKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The colours come first because clearing fills the screen with the current background.
    t.con.SetColors(0, 15);
    t.con.ClearScreen();
    for (int l = 1; l <= 24; ++l) {
      t.con.MoveCursor(l, 1);
      t.con.Out().Raw("line " + std::to_string(l));
    }
  }
  TestConsole t;
};

TEST_F(PressAnyKeyTest, PromptOnLine25InPromptColoursThenLinesScroll) {
  t.keys.Type("q");
  EXPECT_EQ(t.con.PressAnyKey(), "q");

  EXPECT_EQ(t.Row(1), "line 2");
  EXPECT_EQ(t.Row(23), "line 24");
  EXPECT_EQ(t.Row(24), "");
  EXPECT_EQ(t.Row(25), "Press any key to continue");
  const Screen& s = t.con.Model();
  for (int c = 1; c <= 25; ++c) {
    EXPECT_EQ(s.At(25, c).Fg, 31) << c;
    EXPECT_EQ(s.At(25, c).Bg, 0) << c;
  }
  // The prompt is 25 characters long; the cell after it must keep the colours of the cleared
  // screen.
  EXPECT_EQ(s.At(25, 26), (Cell{' ', 0, 15}));
  EXPECT_EQ(s.Line(), 24);
  EXPECT_EQ(s.Column(), 1);
  EXPECT_EQ(s.Fg(), 0);
  EXPECT_EQ(s.Bg(), 15);
  EXPECT_EQ(t.keys.KeysLeft(), 0u);
  EXPECT_GE(t.display.shows, 1);
}

TEST_F(PressAnyKeyTest, ReturnsATwoCharacterKeyWhole) {
  t.keys.TypeScan(59, 2000);  // F1, pressed after two seconds
  // The length is given because the key begins with a NUL, which would end a plain literal at
  // once.
  EXPECT_EQ(t.con.PressAnyKey(), std::string("\0;", 2));
  EXPECT_EQ(t.keys.NowMs(), 2000);
}

TEST_F(PressAnyKeyTest, WaitsUntilAKeyArrives) {
  EXPECT_THROW(t.con.PressAnyKey(), support::ScriptEnded);
  // The prompt has to be on the screen before the wait starts, even if no key ever comes.
  EXPECT_EQ(t.Row(25), "Press any key to continue");
}

TEST(PauseTest, KeyEndsThePauseEarlyAndStaysInTheBuffer) {
  TestConsole t;
  t.keys.Type("k", 1500);
  t.con.Pause(5);
  EXPECT_LT(t.keys.NowMs(), 5000);
  // The pause stops at the moment of the key press but does not take the key; PollKey below still
  // finds it.
  EXPECT_EQ(t.keys.NowMs(), 1500);
  EXPECT_EQ(t.keys.KeysLeft(), 1u);
  EXPECT_EQ(t.con.PollKey(), "k");
}

TEST(PauseTest, KeyTypedAheadEndsThePauseAtOnce) {
  TestConsole t;
  t.keys.Type("y");
  t.con.Pause(3);
  EXPECT_EQ(t.keys.NowMs(), 0);
  EXPECT_EQ(t.con.PollKey(), "y");
}

TEST(PauseTest, FullPauseLastsTheGivenSeconds) {
  TestConsole t;
  t.keys.Type("late", 10000);
  t.con.Out().Raw("PLEASE WAIT");
  t.con.Pause(3);
  EXPECT_EQ(t.keys.NowMs(), 3000);
  // All four keys of "late" are pressed after the pause is over, so none of them shortens it.
  EXPECT_EQ(t.keys.KeysLeft(), 4u);
  EXPECT_EQ(t.display.shows, 1);  // the screen is up to date while waiting
}

TEST(PauseTest, NoWaitForZeroSeconds) {
  TestConsole t;
  t.con.Pause(0);
  EXPECT_EQ(t.keys.NowMs(), 0);
}

TEST(PollKeyTest, ReturnsTheWaitingKeyWithoutEchoOrWait) {
  TestConsole t;
  EXPECT_EQ(t.con.PollKey(), "");
  t.keys.Type("a", 100);
  EXPECT_EQ(t.con.PollKey(), "");  // not pressed yet
  EXPECT_EQ(t.keys.NowMs(), 0);
  // PollKey does not move the clock, so the key due at 100 ms comes within reach through a pause.
  t.con.Pause(1);
  EXPECT_EQ(t.con.PollKey(), "a");
  EXPECT_EQ(t.Row(1), "");
}

TEST(ReadKeyTest, BlocksUntilAKeyAndTakesItWithoutEcho) {
  TestConsole t;
  t.keys.Type("3", 4000);
  EXPECT_EQ(t.con.ReadKey(), "3");
  EXPECT_EQ(t.keys.NowMs(), 4000);
  EXPECT_EQ(t.keys.KeysLeft(), 0u);
  EXPECT_EQ(t.Row(1), "");
  EXPECT_EQ(t.display.shows, 1);
  // The second call finds nothing to read, which shows that the first one removed its key.
  EXPECT_THROW(t.con.ReadKey(), support::ScriptEnded);
}

TEST(ConsoleTest, BeepSoundsTheBell) {
  TestConsole t;
  t.con.Beep();
  EXPECT_EQ(t.display.bells, 1);
  EXPECT_EQ(t.Row(1), "");
}

TEST(ConsoleTest, RefreshShowsTheModel) {
  TestConsole t;
  t.con.Refresh();
  EXPECT_EQ(t.display.shows, 1);
}

}  // namespace
}  // namespace console
