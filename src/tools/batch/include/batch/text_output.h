// A print destination that keeps what it is given as lines of text, 80
// columns wide like the screen: a tool writes the same print statements
// the bench program shows and gets the rows the screen would show.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/output.h"

namespace batch {

class TextOutput : public text::Output {
 public:
  static constexpr int kColumns = 80;

  int Width() const override { return kColumns; }
  int Column() const override { return pending_ ? kColumns + 1 : column_; }
  // A character in column 80 leaves the cursor beyond the line, and the
  // next one starts a new line, as on the screen. The bell writes nothing.
  void Put(std::uint8_t c) override;
  void LineEnd() override;

  // The rows written so far as UTF-8 (the glyphs the screen shows for the
  // code page's bytes), each ended by "\n", blanks at their ends taken off
  // (as the terminal shows them); a row still open is left out.
  const std::string& Text() const { return text_; }
  void Clear();

 protected:
  bool Bounded() const override { return true; }
  void PutRun(std::string_view text) override;

 private:
  std::string text_;
  std::string row_;
  bool row_plain_ = true;  // the row holds printable ASCII alone
  int column_ = 1;
  bool pending_ = false;
};

}  // namespace batch
