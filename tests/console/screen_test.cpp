#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

// Each byte fills one cell as a code page character, so a UTF-8 glyph passed here would take
// several cells.
void Write(Screen& s, std::string_view text) {
  for (char c : text) s.Put(static_cast<std::uint8_t>(c));
}

std::string Trimmed(const Screen& s, int line) {
  std::string row = s.RowText(line);
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

TEST(ScreenTest, StartsBlankInInitialColoursWithCursorHome) {
  Screen s;
  EXPECT_EQ(s.Line(), 1);
  EXPECT_EQ(s.Column(), 1);
  EXPECT_FALSE(s.Pending());
  EXPECT_EQ(s.At(13, 40), (Cell{' ', 7, 0}));
  EXPECT_EQ(s.RowText(25), std::string(80, ' '));
}

TEST(ScreenTest, CharacterInColumn80LeavesCursorPendingUntilTheNextCharacter) {
  Screen s;
  s.MoveCursor(3, 79);
  Write(s, "ab");
  EXPECT_TRUE(s.Pending());
  EXPECT_EQ(s.Line(), 3);
  // Column 81 is how the pending state shows in the position.
  EXPECT_EQ(s.Column(), 81);
  Write(s, "c");
  EXPECT_FALSE(s.Pending());
  EXPECT_EQ(s.Line(), 4);
  EXPECT_EQ(s.Column(), 2);
  EXPECT_EQ(s.At(3, 80).Char, 'b');
  EXPECT_EQ(s.At(4, 1).Char, 'c');
}

TEST(ScreenTest, CharacterInLine25Column80DoesNotScroll) {
  Screen s;
  Write(s, "top");
  s.MoveCursor(25, 80);
  Write(s, "X");
  EXPECT_EQ(Trimmed(s, 1), "top");
  // A full bottom row must not cost the top line: the scroll is put off together with the wrap.
  EXPECT_EQ(s.RowText(25), std::string(79, ' ') + "X");
  EXPECT_TRUE(s.Pending());
  EXPECT_EQ(s.Line(), 25);
}

TEST(ScreenTest, LineEndOnLine24ScrollsLines1To24AndKeepsLine25) {
  Screen s;
  for (int l = 1; l <= 25; ++l) {
    s.MoveCursor(l, 1);
    Write(s, "row " + std::to_string(l));
  }
  s.MoveCursor(24, 10);
  s.LineEnd();
  EXPECT_EQ(s.Line(), 24);
  EXPECT_EQ(s.Column(), 1);
  EXPECT_EQ(Trimmed(s, 1), "row 2");
  EXPECT_EQ(Trimmed(s, 23), "row 24");
  EXPECT_EQ(Trimmed(s, 24), "");
  EXPECT_EQ(Trimmed(s, 25), "row 25");
}

TEST(ScreenTest, LineEndOnLine25ScrollsAndGoesToLine24) {
  Screen s;
  s.MoveCursor(24, 1);
  Write(s, "above");
  s.MoveCursor(25, 1);
  Write(s, "bottom");
  s.LineEnd();
  EXPECT_EQ(s.Line(), 24);
  EXPECT_EQ(s.Column(), 1);
  EXPECT_EQ(Trimmed(s, 23), "above");
  EXPECT_EQ(Trimmed(s, 24), "");
  EXPECT_EQ(Trimmed(s, 25), "bottom");
}

TEST(ScreenTest, WrapFromPendingLine25ScrollsOnceAndContinuesOnLine24) {
  Screen s;
  s.MoveCursor(25, 80);
  Write(s, "AB");
  EXPECT_EQ(s.At(25, 80).Char, 'A');
  EXPECT_EQ(s.At(24, 1).Char, 'B');
  EXPECT_EQ(s.Line(), 24);
  EXPECT_EQ(s.Column(), 2);
}

TEST(ScreenTest, ClearFillsWithTheCurrentBackgroundAndHomesTheCursor) {
  Screen s;
  Write(s, "old");
  s.SetColors(0, 15);
  s.MoveCursor(10, 10);
  s.Clear();
  EXPECT_EQ(s.Line(), 1);
  EXPECT_EQ(s.Column(), 1);
  for (int l : {1, 13, 25}) {
    for (int c : {1, 40, 80}) EXPECT_EQ(s.At(l, c), (Cell{' ', 0, 15})) << l << "," << c;
  }
}

TEST(ScreenTest, ColoursApplyToWhatIsWrittenAfterwards) {
  Screen s;
  Write(s, "a");
  s.SetColors(31, 0);
  Write(s, "b");
  EXPECT_EQ(s.At(1, 1), (Cell{'a', 7, 0}));
  EXPECT_EQ(s.At(1, 2), (Cell{'b', 31, 0}));
}

TEST(ScreenTest, MoveCursorEndsThePendingStateAndStaysOnTheScreen) {
  Screen s;
  s.MoveCursor(5, 80);
  Write(s, "x");
  ASSERT_TRUE(s.Pending());
  s.MoveCursor(5, 80);
  EXPECT_FALSE(s.Pending());
  EXPECT_EQ(s.Column(), 80);
  s.MoveCursor(0, 99);
  EXPECT_EQ(s.Line(), 1);
  EXPECT_EQ(s.Column(), 80);
}

TEST(ScreenTest, ControlCodesAreStoredAndShownAsGlyphs) {
  Screen s;
  Write(s, std::string("\x01\x07\x0d\x1b\x7f", 5));
  EXPECT_EQ(s.At(1, 2).Char, 7);
  EXPECT_EQ(Trimmed(s, 1), "☺•♪←⌂");
  // Five codes move the cursor five columns, the carriage return among them.
  EXPECT_EQ(s.Column(), 6);
}

TEST(ScreenTest, TextJoinsAll25RowsOf80Glyphs) {
  Screen s;
  s.MoveCursor(2, 1);
  // Code 205 comes back as a glyph of several bytes, so the row has 80 glyphs but more than 80
  // bytes.
  s.Put(205);
  const std::string text = s.Text();
  const std::string blank(80, ' ');
  std::string expected = blank + "\n" + "═" + std::string(79, ' ');
  for (int l = 3; l <= 25; ++l) expected += "\n" + blank;
  EXPECT_EQ(text, expected);
}

}  // namespace
}  // namespace console
