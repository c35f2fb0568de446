// The input prompt: the answer line with echo and backspace, and the item
// rule applied to it.
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"

namespace console {

namespace {

constexpr std::size_t kMaxAnswer = 255;
constexpr char kEnter = 13;
constexpr char kBackspace = 8;
constexpr std::uint8_t kDelete = 127;

bool Printable(std::uint8_t c) { return c >= 32 && c != kDelete; }

struct Place {
  int Line;
  int Column;
};

}  // namespace

std::string Console::AskLine(std::string_view prompt, bool mark) {
  for (;;) {
    Out().Raw(prompt);
    if (mark) Out().Raw("? ");

    std::string line;
    // Where each echoed character stands, so backspace can erase it even
    // after the line wrapped and the screen scrolled.
    std::vector<Place> placed;
    for (;;) {
      const Key key = WaitKey();
      if (key.size() != 1) continue;  // function and cursor keys
      const char k = key[0];
      if (k == kEnter) {
        Out().LineEnd();
        break;
      }
      if (k == kBackspace) {
        if (line.empty()) continue;
        const Place p = placed.back();
        placed.pop_back();
        line.pop_back();
        if (p.Line < 1) continue;  // scrolled off the top
        screen_.MoveCursor(p.Line, p.Column);
        screen_.Put(' ');
        screen_.MoveCursor(p.Line, p.Column);
        continue;
      }
      const auto c = static_cast<std::uint8_t>(k);
      if (!Printable(c)) continue;  // Esc and the other control codes
      if (line.size() >= kMaxAnswer) {
        Beep();
        continue;
      }
      // A pending cursor on line 24 or 25 wraps by scrolling lines 1..24.
      if (screen_.Pending() && screen_.Line() >= Screen::kLines - 1) {
        for (Place& p : placed) {
          if (p.Line < Screen::kLines) --p.Line;
        }
      }
      screen_.Put(c);
      placed.push_back(
          {screen_.Line(), screen_.Pending() ? Screen::kColumns : screen_.Column() - 1});
      line.push_back(k);
    }

    if (std::optional<std::string> item = AnswerItem(line)) return *item;
    // ENTER already moved to the next line: that one stays empty.
    Out().LineEnd();
    Out().Line("Redo from start");
  }
}

}  // namespace console
