// The two print destinations of the console: the screen model and the
// printer. Internal to the console library.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "text/page_output.h"

namespace console {

// The screen: 80 columns with the screen model's wrapping and scrolling;
// the bell character sounds the bell and leaves the screen as it is.
class Console::ScreenOutput : public text::Output {
 public:
  ScreenOutput(Screen& screen, DisplayPort& display) : screen_(screen), display_(display) {}

  int Width() const override { return Screen::kColumns; }
  int Column() const override { return screen_.Column(); }
  void Put(std::uint8_t c) override;
  void LineEnd() override { screen_.LineEnd(); }

 protected:
  bool Bounded() const override { return true; }

 private:
  Screen& screen_;
  DisplayPort& display_;
};

// The printer: the page's bytes (text/page_output.h), sent at each line
// end, each form feed and before every wait (Flush), so nothing typed ahead
// of a wait is held back. A failed write costs one notice line on the screen
// per page.
class Console::PrinterOutput : public text::PageOutput {
 public:
  PrinterOutput(PrinterPort& port, text::Output& screen) : port_(port), screen_(screen) {}

  void Put(std::uint8_t c) override;
  void LineEnd() override;

  // Sends the bytes held so far.
  void Flush();
  // Sends the rest and ends the printer's unfinished page.
  void Finish();

 private:
  void ShowNotice(const std::optional<std::string>& notice);

  PrinterPort& port_;
  text::Output& screen_;
  bool notice_shown_ = false;  // for the current page
};

}  // namespace console
