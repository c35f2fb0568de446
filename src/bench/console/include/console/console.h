// The console: the screen model and its output, the keyboard, the printer
// and the console operations every dialogue uses.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/ports.h"
#include "console/screen.h"
#include "text/output.h"

namespace console {

class Console {
 public:
  // The ports must outlive the console.
  Console(DisplayPort& display, KeyboardPort& keyboard, PrinterPort& printer);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // The screen as a print destination, and the printer.
  text::Output& Out();
  text::Output& Printer();

  Screen& Model() { return screen_; }
  const Screen& Model() const { return screen_; }

  void ClearScreen();
  void MoveCursor(int line, int column);
  void SetColors(int fg, int bg);
  void Beep();

  // Shows the model on the terminal. Every wait below does this first; a
  // step that blocks elsewhere (the serial line) calls it before it waits.
  void Refresh();
  // Sends what the printer still holds and ends its unfinished page
  // (PrinterPort::Finish), at program end; a notice goes to the screen.
  void FinishPrinter();

  // The waiting key, taken; "" when none waits. Never waits or echoes.
  Key PollKey();
  // Waits (blocking, without spinning) until a key is pressed and takes it;
  // no echo. The screen is shown first.
  Key ReadKey();
  // Drops the keys typed ahead, before a question that only a key pressed
  // with the question on the screen may answer (the save decision, the
  // pause after an error or a warning).
  void DiscardTypeAhead();
  // Waits n seconds, or less when a key is pressed; the key stays waiting.
  // n <= 0 does not wait.
  void Pause(int seconds);
  // "Press any key to continue" on line 25 in colours 31 on 0, waits for a
  // key, back to 0 on 15 and a line end; returns the key.
  Key PressAnyKey();
  // The input prompt: writes prompt (and "? " when mark is set), reads an
  // answer line with echo and backspace (255 characters at most), applies
  // the item rule ("Redo from start" and the prompt again on a refused
  // line) and returns the item.
  std::string AskLine(std::string_view prompt, bool mark);

  // Clears the screen and fills it with the start-up pattern.
  void PaintWallpaper();
  // The five-line double-framed title from the cursor's line. A title longer
  // than the frame's 58 columns gets no padding and pushes the right edge out.
  void DrawTitleBox(std::string_view title);

 private:
  class ScreenOutput;
  class PrinterOutput;

  Key WaitKey();
  // Refresh() for a read of the keyboard (DisplayPort::ShowBeforeKey).
  void RefreshBeforeKey();

  DisplayPort& display_;
  KeyboardPort& keyboard_;
  Screen screen_;
  std::unique_ptr<ScreenOutput> screen_out_;
  std::unique_ptr<PrinterOutput> printer_out_;
};

// The item rule of the answer line, apart from the dialogue: the item of
// a typed line, or nullopt when the line must be refused ("Redo from start").
std::optional<std::string> AnswerItem(std::string_view line);

}  // namespace console
