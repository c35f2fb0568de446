#include "console/console.h"

#include <chrono>

#include "destinations.h"

namespace console {

Console::Console(DisplayPort& display, KeyboardPort& keyboard, PrinterPort& printer)
    : display_(display),
      keyboard_(keyboard),
      screen_out_(std::make_unique<ScreenOutput>(screen_, display)),
      printer_out_(std::make_unique<PrinterOutput>(printer, *screen_out_)) {}

Console::~Console() {
  // A destructor must not throw; the held line is sent on a best-effort
  // basis so that the last printed bytes are not silently dropped.
  try {
    printer_out_->Flush();
  } catch (...) {
  }
}

text::Output& Console::Out() { return *screen_out_; }

text::Output& Console::Printer() { return *printer_out_; }

void Console::ClearScreen() { screen_.Clear(); }

void Console::MoveCursor(int line, int column) { screen_.MoveCursor(line, column); }

void Console::SetColors(int fg, int bg) { screen_.SetColors(fg, bg); }

void Console::Beep() { display_.Bell(); }

void Console::Refresh() {
  printer_out_->Flush();
  display_.Show(screen_);
}

void Console::FinishPrinter() {
  printer_out_->Finish();
  display_.Show(screen_);
}

void Console::RefreshBeforeKey() {
  printer_out_->Flush();
  display_.ShowBeforeKey(screen_);
}

Key Console::PollKey() { return keyboard_.TakeKey().value_or(Key()); }

void Console::DiscardTypeAhead() { keyboard_.DiscardTyped(); }

void Console::Pause(int seconds) {
  if (seconds <= 0) {
    Refresh();
    return;
  }
  RefreshBeforeKey();
  // The key that ends the pause early stays in the buffer for the next read.
  keyboard_.WaitForKey(std::chrono::seconds(seconds));
}

Key Console::WaitKey() {
  RefreshBeforeKey();
  for (;;) {
    keyboard_.WaitForKey(std::nullopt);
    if (std::optional<Key> key = keyboard_.TakeKey()) return *key;
  }
}

Key Console::ReadKey() { return WaitKey(); }

Key Console::PressAnyKey() {
  MoveCursor(Screen::kLines, 1);
  SetColors(31, 0);
  Out().Raw("Press any key to continue");
  const Key key = WaitKey();
  SetColors(0, 15);
  Out().LineEnd();
  return key;
}

}  // namespace console
