/*
 * Keeps the text screen as a grid of cells and moves the cursor as characters arrive. Put fills a
 * cell and advances; after the last column it only marks the cursor pending, and the next Put
 * turns that into a LineEnd, which scrolls at the bottom. Written and blanked cells take the
 * current colours, so SetColors has to come before the output it should affect.
 */
#include "console/screen.h"

#include <algorithm>

#include "text/cp437.h"

namespace console {

namespace {
constexpr int kScrollLines = Screen::kLines - 1;  // line 25 stays put
}  // namespace

Screen::Screen() = default;

void Screen::Clear() {
  const Cell blank{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
  for (auto& row : cells_) row.fill(blank);
  line_ = 1;
  column_ = 1;
  pending_ = false;
}

void Screen::MoveCursor(int line, int column) {
  // Clamping here keeps the cell indexes in Put within the grid.
  line_ = std::clamp(line, 1, kLines);
  column_ = std::clamp(column, 1, kColumns);
  pending_ = false;
}

void Screen::SetColors(int fg, int bg) {
  fg_ = std::clamp(fg, 0, 31);
  bg_ = std::clamp(bg, 0, 15);
}

void Screen::Put(std::uint8_t c) {
  if (pending_) LineEnd();
  cells_[line_ - 1][column_ - 1] =
      Cell{c, static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
  // The last column leaves the cursor beyond the line, so that a character
  // can stand in column 80 of any line without a scroll.
  if (column_ == kColumns) {
    pending_ = true;
  } else {
    ++column_;
  }
}

void Screen::LineEnd() {
  pending_ = false;
  column_ = 1;
  if (line_ < kScrollLines) {
    ++line_;
    return;
  }
  ScrollUp();
  line_ = kScrollLines;
}

void Screen::ScrollUp() {
  for (int l = 0; l + 1 < kScrollLines; ++l) cells_[l] = cells_[l + 1];
  const Cell blank{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
  cells_[kScrollLines - 1].fill(blank);
}

std::string Screen::RowBytes(int line) const {
  std::string bytes;
  bytes.reserve(kColumns);
  for (const Cell& cell : cells_[line - 1]) bytes.push_back(static_cast<char>(cell.Char));
  return bytes;
}

std::string Screen::RowText(int line) const { return text::Cp437ToUtf8(RowBytes(line)); }

std::string Screen::Text() const {
  std::string text;
  for (int l = 1; l <= kLines; ++l) {
    if (l > 1) text += '\n';
    text += RowText(l);
  }
  return text;
}

}  // namespace console
