#include "terminal_look.h"

#include "text/cp437.h"

namespace platform {

int CursesColor(int vga) { return (vga & 0b1010) | ((vga & 1) << 2) | ((vga >> 2) & 1); }

int PairNumber(ColorDepth depth, int fg, int bg) {
  if (depth == ColorDepth::kNone) return 0;
  return fg * 8 + bg;
}

int PairCount(ColorDepth depth) {
  switch (depth) {
    case ColorDepth::kSixteen:
      return 128;
    case ColorDepth::kEight:
      return 64;
    case ColorDepth::kNone:
      break;
  }
  return 0;
}

CellLook LookOf(const console::Cell& cell, ColorDepth depth, bool white_screen) {
  CellLook look;
  look.Glyph = text::Cp437ToUnicode(cell.Char);
  int fg = cell.Fg & 15;
  int bg = cell.Bg & 7;
  look.Blink = cell.Fg >= 16;
  bool bright = (fg & 8) != 0;
  if (depth == ColorDepth::kNone) {
    look.Bold = bright;
    look.Reverse = look.Blink || (white_screen && bg != 7);
    return look;
  }
  int fg_color = CursesColor(depth == ColorDepth::kSixteen ? fg : fg & 7);
  int bg_color = CursesColor(bg);
  if (depth == ColorDepth::kEight) look.Bold = bright;
  if (fg_color == bg_color && !look.Bold) {
    // Text in its own background colour is invisible: a blank shows the same.
    look.Glyph = U' ';
    look.Blink = false;
    fg_color = bg_color == CursesColor(7) ? CursesColor(0) : CursesColor(7);
  }
  if (fg_color == 0 && bg_color == 0) {
    // Eight colours: dark grey on black would need pair 0, the terminal's
    // own default colours; light grey is the nearest that shows.
    fg_color = CursesColor(7);
    look.Bold = false;
  }
  look.Pair = PairNumber(depth, fg_color, bg_color);
  return look;
}

bool MostlyWhite(const console::Screen& screen) {
  int white = 0;
  for (int line = 1; line <= console::Screen::kLines; ++line)
    for (int column = 1; column <= console::Screen::kColumns; ++column)
      if ((screen.At(line, column).Bg & 7) == 7) ++white;
  return white * 2 > console::Screen::kLines * console::Screen::kColumns;
}

std::vector<CellLook> LooksOf(const console::Screen& screen, ColorDepth depth) {
  bool white = depth == ColorDepth::kNone && MostlyWhite(screen);
  std::vector<CellLook> looks;
  looks.reserve(console::Screen::kLines * console::Screen::kColumns);
  for (int line = 1; line <= console::Screen::kLines; ++line)
    for (int column = 1; column <= console::Screen::kColumns; ++column)
      looks.push_back(LookOf(screen.At(line, column), depth, white));
  return looks;
}

std::string PlainText(const console::Screen& screen) {
  std::string text;
  std::size_t kept = 0;  // text up to the last row that is not empty
  for (int line = 1; line <= console::Screen::kLines; ++line) {
    std::string row = screen.RowText(line);
    std::size_t end = row.find_last_not_of(' ');
    row.erase(end == std::string::npos ? 0 : end + 1);
    text += row;
    text += '\n';
    if (!row.empty()) kept = text.size();
  }
  text.resize(kept);
  return text;
}

}  // namespace platform
