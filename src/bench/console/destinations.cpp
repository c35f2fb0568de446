#include "destinations.h"

#include <utility>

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
  held_.push_back(static_cast<char>(c));
  ++column_;
  if (c == kFormFeed) {
    Flush();
    // A new page: its own failure deserves its own notice.
    notice_shown_ = false;
  }
}

void Console::PrinterOutput::LineEnd() {
  held_ += "\r\n";
  column_ = 1;
  Flush();
}

void Console::PrinterOutput::Flush() {
  if (held_.empty()) return;
  const std::string bytes = std::exchange(held_, std::string());
  ShowNotice(port_.Write(bytes));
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
