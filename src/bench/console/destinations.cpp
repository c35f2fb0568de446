#include "destinations.h"

namespace console {

namespace {
constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kFormFeed = 12;
}  // namespace

void Console::ScreenOutput::Put(std::uint8_t c) {
  if (c == kBell) {
    display_.Bell();
    return;
  }
  screen_.Put(c);
}

void Console::PrinterOutput::Put(std::uint8_t c) {
  text::PageOutput::Put(c);
  if (c == kFormFeed) {
    Flush();
    // A new page: its own failure deserves its own notice.
    notice_shown_ = false;
  }
}

void Console::PrinterOutput::LineEnd() {
  text::PageOutput::LineEnd();
  Flush();
}

void Console::PrinterOutput::Flush() {
  if (Bytes().empty()) return;
  ShowNotice(port_.Write(TakeBytes()));
}

void Console::PrinterOutput::Finish() {
  Flush();
  ShowNotice(port_.Finish());
  notice_shown_ = false;
}

void Console::PrinterOutput::ShowNotice(const std::optional<std::string>& notice) {
  // A printer that keeps failing must not flood the screen: one line a page.
  if (!notice || notice_shown_) return;
  notice_shown_ = true;
  if (screen_.Column() != 1) screen_.LineEnd();
  screen_.Raw(*notice);
  screen_.LineEnd();
}

}  // namespace console
