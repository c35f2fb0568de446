// The start-up wallpaper and the framed title.
#include <string_view>

#include "console/console.h"
#include "text/text_rules.h"

namespace console {

namespace {

constexpr std::uint8_t kShade = 176;
constexpr std::uint8_t kMark = 237;
// Marks fall where both counts divide evenly: pattern rows 6, 12, 18 and 24, columns 12 to 72, so
// 24 marks in all.
constexpr int kMarkEveryLine = 6;
constexpr int kMarkEveryColumn = 12;

constexpr int kIndent = 10;
constexpr int kInnerWidth = 58;
constexpr std::uint8_t kTopLeft = 201;
constexpr std::uint8_t kTopRight = 187;
constexpr std::uint8_t kBottomLeft = 200;
constexpr std::uint8_t kBottomRight = 188;
constexpr std::uint8_t kHorizontal = 205;
constexpr std::uint8_t kVertical = 186;

void Repeat(text::Output& out, std::uint8_t c, int n) {
  for (int i = 0; i < n; ++i) out.Put(c);
}

void Rule(text::Output& out, std::uint8_t left, std::uint8_t right) {
  out.Blanks(kIndent);
  out.Put(left);
  Repeat(out, kHorizontal, kInnerWidth);
  out.Put(right);
  out.LineEnd();
}

// Both paddings and the text must add up to kInnerWidth, or the right bar misses the corners drawn
// by Rule.
void Framed(text::Output& out, int left_blanks, std::string_view text, int right_blanks) {
  out.Blanks(kIndent);
  out.Put(kVertical);
  out.Blanks(left_blanks);
  out.Raw(text);
  out.Blanks(right_blanks);
  out.Put(kVertical);
  out.LineEnd();
}

}  // namespace

void Console::PaintWallpaper() {
  ClearScreen();
  // All 25 pattern rows are written without line ends; the wrap into the
  // 25th row scrolls once, which is the look the operators know.
  for (int line = 1; line <= Screen::kLines; ++line) {
    // Each row fills its line exactly, so the next row's first character makes the line end.
    for (int column = 1; column <= Screen::kColumns; ++column) {
      const bool mark = line % kMarkEveryLine == 0 && column % kMarkEveryColumn == 0;
      Out().Put(mark ? kMark : kShade);
    }
  }
}

void Console::DrawTitleBox(std::string_view title) {
  text::Output& out = Out();
  // The cast comes before the subtraction because size() is unsigned: a 60-character title must
  // give -1 here, not a huge positive count. A 20-character title gives 19 blanks on each side; 21
  // characters give 18.5, which rounds to 18.
  const long long k = text::RoundHalfEven((kInnerWidth - static_cast<double>(title.size())) / 2.0);
  // A title wider than the frame gets no padding.
  const int side = k > 0 ? static_cast<int>(k) : 0;
  Rule(out, kTopLeft, kTopRight);
  Framed(out, kInnerWidth, "", 0);
  Framed(out, side, title, side);
  Framed(out, kInnerWidth, "", 0);
  Rule(out, kBottomLeft, kBottomRight);
}

}  // namespace console
