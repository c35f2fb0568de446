// How a cell of the screen model looks on a curses terminal: glyph, colour
// pair and attributes. Pure functions, so the mapping is tested as a table.
#pragma once

#include <array>
#include <vector>

#include "console/screen.h"

namespace platform {

// What the terminal can show.
enum class ColorDepth {
  kNone,     // no colour: attributes only
  kEight,    // 8 colours: bold for the bright foregrounds; 64 pairs
  kSixteen,  // 16 colours, 128 pairs
};

struct CellLook {
  char32_t Glyph = U' ';
  int Pair = 0;  // curses colour pair; 0 without colour
  bool Bold = false;
  bool Blink = false;
  bool Reverse = false;
  bool operator==(const CellLook&) const = default;
};

// A VGA colour number 0..15 in curses order: bits 0 and 2 swap (blue and
// red, cyan and brown); the bright bit stays.
int CursesColor(int vga);

// The colour pair that shows curses foreground fg (0..15, or 0..7 on eight
// colours) on background bg (0..7). Pair 0 is never used: a cell whose
// foreground equals its background is drawn as a blank (see LookOf).
int PairNumber(ColorDepth depth, int fg, int bg);
// The pairs to create: 1 .. PairCount(depth) - 1.
int PairCount(ColorDepth depth);

// The look of one cell. `white_screen` (for kNone): most of the screen has
// a white background, so cells on another background (the prompt) show
// reversed to stay distinct.
CellLook LookOf(const console::Cell& cell, ColorDepth depth, bool white_screen);

// True when most cells of the screen have a white background (7).
bool MostlyWhite(const console::Screen& screen);

// The looks of all cells, row by row (25 x 80).
std::vector<CellLook> LooksOf(const console::Screen& screen, ColorDepth depth);

// The screen as the terminal keeps it after the program: rows as UTF-8
// with trailing blanks removed, trailing empty rows dropped, each row
// ended by "\n".
std::string PlainText(const console::Screen& screen);

}  // namespace platform
