// How cells of the screen model look on terminals of each colour depth.
#include "gtest/gtest.h"
#include "terminal_look.h"

namespace {

using platform::CellLook;
using platform::ColorDepth;

TEST(ColourMappingTest, VgaNumbersInCursesOrder) {
  // black blue green cyan red magenta brown white, then the bright ones
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int vga = 0; vga < 16; ++vga) EXPECT_EQ(platform::CursesColor(vga), expected[vga]) << vga;
}

TEST(ColourMappingTest, CellLooks) {
  struct Case {
    console::Cell cell;
    ColorDepth depth;
    bool white_screen;
    CellLook look;
  } cases[] = {
      // normal: black on white (background 15 shows as 7)
      {{'A', 0, 15}, ColorDepth::kSixteen, true, {U'A', 0 * 8 + 7, false, false, false}},
      // prompt: bright white blinking on black
      {{'P', 31, 0}, ColorDepth::kSixteen, true, {U'P', 15 * 8 + 0, false, true, false}},
      // blue on red: both swap into curses order
      {{'x', 1, 4}, ColorDepth::kSixteen, false, {U'x', 4 * 8 + 1, false, false, false}},
      // bright cyan on brown
      {{'x', 11, 6}, ColorDepth::kSixteen, false, {U'x', 14 * 8 + 3, false, false, false}},
      // eight colours: bright as bold
      {{'P', 31, 0}, ColorDepth::kEight, true, {U'P', 7 * 8 + 0, true, true, false}},
      {{'y', 14, 1}, ColorDepth::kEight, false, {U'y', 3 * 8 + 4, true, false, false}},
      // text in its own background colour: a blank, never pair 0
      {{'z', 0, 0}, ColorDepth::kSixteen, false, {U' ', 7 * 8 + 0, false, false, false}},
      {{'z', 23, 7}, ColorDepth::kEight, true, {U' ', 0 * 8 + 7, false, false, false}},
      // dark grey on black with eight colours: light grey
      {{'g', 8, 0}, ColorDepth::kEight, false, {U'g', 7 * 8 + 0, false, false, false}},
      // CP437 glyphs, and a control code shown as its glyph
      {{176, 7, 0}, ColorDepth::kSixteen, false, {U'░', 7 * 8 + 0, false, false, false}},
      {{13, 0, 15}, ColorDepth::kSixteen, true, {U'♪', 0 * 8 + 7, false, false, false}},
      {{0, 0, 15}, ColorDepth::kSixteen, true, {U' ', 0 * 8 + 7, false, false, false}},
      // no colour: the prompt stays distinct on a white screen and on a dark one
      {{'A', 0, 15}, ColorDepth::kNone, true, {U'A', 0, false, false, false}},
      {{'P', 31, 0}, ColorDepth::kNone, true, {U'P', 0, true, true, true}},
      {{'W', 15, 0}, ColorDepth::kNone, true, {U'W', 0, true, false, true}},
      {{'W', 7, 0}, ColorDepth::kNone, false, {U'W', 0, false, false, false}},
      {{'P', 31, 0}, ColorDepth::kNone, false, {U'P', 0, true, true, true}},
  };
  for (const Case& c : cases) {
    CellLook look = platform::LookOf(c.cell, c.depth, c.white_screen);
    EXPECT_EQ(look, c.look) << int(c.cell.Char) << " fg " << int(c.cell.Fg) << " bg "
                            << int(c.cell.Bg) << " depth " << int(c.depth) << ": glyph "
                            << long(look.Glyph) << " pair " << look.Pair << " bold " << look.Bold
                            << " blink " << look.Blink << " reverse " << look.Reverse;
  }
}

TEST(ColourMappingTest, PairsFitTheTerminal) {
  for (ColorDepth depth : {ColorDepth::kEight, ColorDepth::kSixteen}) {
    int colors = depth == ColorDepth::kSixteen ? 16 : 8;
    for (int fg = 0; fg < colors; ++fg)
      for (int bg = 0; bg < 8; ++bg) {
        int pair = platform::PairNumber(depth, fg, bg);
        EXPECT_GE(pair, 0);
        EXPECT_LT(pair, platform::PairCount(depth));
      }
  }
}

TEST(ColourMappingTest, PlainTextKeepsRowsAndDropsTrailingBlanks) {
  console::Screen screen;
  screen.MoveCursor(1, 1);
  for (unsigned char c : std::string("\xC9\xCD\xBB ok")) screen.Put(c);
  screen.MoveCursor(3, 79);
  screen.Put('Z');
  EXPECT_EQ(platform::PlainText(screen), "╔═╗ ok\n\n" + std::string(78, ' ') + "Z\n");
  EXPECT_TRUE(platform::MostlyWhite([] {
    console::Screen s;
    s.SetColors(0, 15);
    s.Clear();
    return s;
  }()));
  EXPECT_FALSE(platform::MostlyWhite(screen));
}

}  // namespace
