// The console's own devices: the keyboard, the display and the printer.
// The real implementations live in the platform library; tests use the
// fakes in tests/support. The break key is thrown from any wait as
// state::ProgramEnd::Break().
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace console {

class Screen;

// A key as the program sees it: one character, or two ("\0" + scan code)
// for a key without a character (function and cursor keys).
using Key = std::string;

class KeyboardPort {
 public:
  virtual ~KeyboardPort() = default;
  // The next waiting key, taken from the buffer; nullopt when none waits.
  // Never blocks.
  virtual std::optional<Key> TakeKey() = 0;
  // Blocks until a key waits in the buffer (returns true, the key is not
  // taken) or the timeout has passed (false). No timeout: waits for ever.
  virtual bool WaitForKey(std::optional<std::chrono::milliseconds> timeout) = 0;
  // Drops every key typed ahead (waiting now and taken by no read yet), so
  // that the next read takes only a key pressed after this call.
  virtual void DiscardTyped() = 0;
};

class DisplayPort {
 public:
  virtual ~DisplayPort() = default;
  // Brings the terminal up to date with the screen model.
  virtual void Show(const Screen& screen) = 0;
  // The same, just before the program reads a key. A display may put the
  // drawing off while keys are already waiting (a paste): the program takes
  // them at once and shows the screen again before the next read, so the
  // screen is drawn once per batch of keys instead of once per key.
  virtual void ShowBeforeKey(const Screen& screen) { Show(screen); }
  // Sounds the bell.
  virtual void Bell() = 0;
};

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // Sends bytes to the printer; a form feed (12) ends a page. Returns a
  // notice line to show on the screen when the destination failed and the
  // bytes went to the fallback file instead; nullopt when all went well.
  virtual std::optional<std::string> Write(std::string_view bytes) = 0;
  // Sends what is left of an unfinished page (program end).
  virtual std::optional<std::string> Finish() = 0;
};

}  // namespace console
