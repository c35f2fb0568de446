// The 80 x 25 text screen model: cells of (character code, foreground,
// background), the cursor with its pending position after column 80, and
// scrolling of lines 1 to 24 (line 25 never scrolls).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace console {

struct Cell {
  std::uint8_t Char = ' ';
  std::uint8_t Fg = 7;  // 0..31; 16 and above blink
  std::uint8_t Bg = 0;  // 0..15; only the low three bits show
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  static constexpr int kLines = 25;
  static constexpr int kColumns = 80;

  Screen();

  // Blanks all 25 lines in the current background; cursor to 1,1.
  void Clear();
  // Line 1..25, column 1..80; clears the pending state. Values outside the
  // screen are clamped to its edge.
  void MoveCursor(int line, int column);
  // Foreground 0..31, background 0..15; values outside are clamped.
  void SetColors(int fg, int bg);
  // Writes one character code at the cursor in the current colours
  // (a pending cursor first makes a line end). Control codes are stored as
  // they are; the bell is the console's business, not the model's.
  void Put(std::uint8_t c);
  // Cursor to column 1 of the next line; on line 24 or 25 lines 1..24
  // scroll up and the cursor goes to line 24.
  void LineEnd();

  int Line() const { return line_; }
  // The column where the next character goes: 81 while pending.
  int Column() const { return pending_ ? kColumns + 1 : column_; }
  bool Pending() const { return pending_; }
  int Fg() const { return fg_; }
  int Bg() const { return bg_; }

  const Cell& At(int line, int column) const { return cells_[line - 1][column - 1]; }
  // Row as code page 437 bytes (80 of them).
  std::string RowBytes(int line) const;
  // Row as UTF-8 glyphs, trailing blanks kept (80 glyphs).
  std::string RowText(int line) const;
  // All 25 rows as UTF-8, joined by "\n".
  std::string Text() const;

 private:
  void ScrollUp();

  std::array<std::array<Cell, kColumns>, kLines> cells_{};
  int line_ = 1;
  int column_ = 1;
  bool pending_ = false;
  int fg_ = 7;
  int bg_ = 0;
};

}  // namespace console
