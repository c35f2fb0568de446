// A console on fakes whose display keeps every screen it was shown, so a
// test can look at a screen that a later step cleared (the banner, the
// explanation), and helpers for the sample dialogue.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/screen.h"
#include "state/run_state.h"
#include "support/fakes.h"
#include "text/cp437.h"

namespace runcontrol_test {

class RecordingDisplay : public console::DisplayPort {
 public:
  void Show(const console::Screen& screen) override { shown.push_back(screen); }
  void Bell() override { ++bells; }
  std::vector<console::Screen> shown;
  int bells = 0;
};

// Row of a screen as UTF-8, trailing blanks removed.
inline std::string RowOf(const console::Screen& s, int line) {
  std::string bytes = s.RowBytes(line);
  while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
  return text::Cp437ToUtf8(bytes);
}

inline std::string RowsOf(const console::Screen& s, int first, int last) {
  std::string out;
  for (int l = first; l <= last; ++l) {
    if (l > first) out += '\n';
    out += RowOf(s, l);
  }
  return out;
}

// The scripted keyboard, where a long timed wait with no key left also ends
// the script: the source menu waits for its key through long pauses, which
// the virtual clock would otherwise pass for ever.
class ScriptKeyboard : public console::KeyboardPort {
 public:
  void Type(std::string_view text, long after_ms = 0) { fake_.Type(text, after_ms); }
  void TypeScan(int scan_code, long after_ms = 0) { fake_.TypeScan(scan_code, after_ms); }
  long NowMs() const { return fake_.NowMs(); }
  std::size_t KeysLeft() const { return fake_.KeysLeft(); }

  std::optional<console::Key> TakeKey() override { return fake_.TakeKey(); }
  bool WaitForKey(std::optional<std::chrono::milliseconds> timeout) override {
    if (fake_.KeysLeft() == 0 && timeout && *timeout >= std::chrono::minutes(1))
      throw support::ScriptEnded{};
    return fake_.WaitForKey(timeout);
  }
  void DiscardTyped() override { fake_.DiscardTyped(); }
  void HonourDiscards(bool on) { fake_.HonourDiscards(on); }

 private:
  support::FakeKeyboard fake_;
};

struct Bench {
  RecordingDisplay display;
  ScriptKeyboard keys;
  support::FakePrinter printer;
  console::Console con{display, keys, printer};
};

// A whole screen, rows trimmed and joined by "\n".
inline std::string TextOf(const console::Screen& s) { return RowsOf(s, 1, 25); }

// The first screen shown that contains text (rows trimmed); nullptr when none did.
inline const console::Screen* FirstShownWith(const std::vector<console::Screen>& shown,
                                             const std::string& text) {
  for (const console::Screen& s : shown) {
    if (TextOf(s).find(text) != std::string::npos) return &s;
  }
  return nullptr;
}

}  // namespace runcontrol_test
