// Fakes of the console ports for unit tests: scripted keys on a virtual
// clock, a display that counts bells, a printer that keeps its bytes.
// No test that uses them ever waits for real time.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/ports.h"

namespace support {

// Keys typed by a script. Each key becomes available at a virtual time; a
// wait with a timeout advances the virtual clock. A wait without timeout
// and no key left ends the test with an exception (the script ran out).
class FakeKeyboard : public console::KeyboardPort {
 public:
  // Types every character of text as one key ("\r" is ENTER), available at
  // the current virtual time plus after_ms.
  void Type(std::string_view text, long after_ms = 0);
  // Types a key that has no character: code 0 and the scan code.
  void TypeScan(int scan_code, long after_ms = 0);
  // Types a UTF-8 text, turned into CP437 characters.
  void TypeUtf8(std::string_view text, long after_ms = 0);

  std::optional<console::Key> TakeKey() override;
  bool WaitForKey(std::optional<std::chrono::milliseconds> timeout) override;
  // Counts the call; drops the keys that have arrived by the virtual now
  // only after HonourDiscards(true). By default a script is played whole,
  // so that it can type through a dialogue without timing every key.
  void DiscardTyped() override;
  void HonourDiscards(bool on) { honour_discards_ = on; }
  int Discards() const { return discards_; }

  long NowMs() const { return now_ms_; }
  std::size_t KeysLeft() const { return keys_.size(); }

 private:
  struct Scripted {
    console::Key key;
    long at_ms;
  };
  std::deque<Scripted> keys_;
  long now_ms_ = 0;
  bool honour_discards_ = false;
  int discards_ = 0;
};

// Thrown by FakeKeyboard when the program waits for a key the script does
// not have: tests catch it to end a dialogue at a known point.
struct ScriptEnded {};

class FakeDisplay : public console::DisplayPort {
 public:
  void Show(const console::Screen&) override { ++shows; }
  void Bell() override { ++bells; }
  int shows = 0;
  int bells = 0;
};

class FakePrinter : public console::PrinterPort {
 public:
  std::optional<std::string> Write(std::string_view bytes) override {
    bytes_.append(bytes);
    return fail_notice;
  }
  std::optional<std::string> Finish() override { return std::nullopt; }
  const std::string& Bytes() const { return bytes_; }
  std::optional<std::string> fail_notice;  // set to make every write "fail"

 private:
  std::string bytes_;
};

class FakeClock : public console::ClockPort {
 public:
  console::LocalTime Now() override { return now; }
  console::LocalTime now;
};

// A console wired to fakes, for step tests.
struct TestConsole {
  FakeDisplay display;
  FakeKeyboard keys;
  FakePrinter printer;
  console::Console con{display, keys, printer};

  // Screen row (1..25) as UTF-8, trailing blanks removed.
  std::string Row(int line) const;
  // Rows first..last, each trimmed, joined by "\n".
  std::string Rows(int first, int last) const;
};

}  // namespace support
