// Records, fake serial ports and screen helpers shared by the acquisition tests.
#pragma once

#include <cerrno>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/ports.h"
#include "state/run_state.h"
#include "support/fakes.h"

namespace acqtest {

inline constexpr char kStx = '\x02';
inline constexpr char kCtrlZ = '\x1a';
inline constexpr const char* kRequest = "   Please Send Raw Data - Press PRINT on Multisizer-II";

// The value the test records carry at position n: n + 0.5, exact in single precision.
inline float Value(int n) { return static_cast<float>(n) + 0.5f; }

// Values first..last as the instrument writes them, each ended by CR LF
// (or joined by `delimiter`), without the start character.
inline std::string Values(int first, int last, const std::string& delimiter = "\r\n",
                          bool final_delimiter = true) {
  std::string s;
  for (int n = first; n <= last; ++n) {
    s += std::to_string(n) + ".5";
    if (n < last || final_delimiter) s += delimiter;
  }
  return s;
}

// A whole record: STX and values 1..338.
inline std::string Record() { return std::string(1, kStx) + Values(1, state::kRecordValues); }

// Characters that are no start character.
inline std::string Noise(int count) {
  static const std::string pattern = "#garbage 9600,N,8,1 ~\r\n";
  std::string s;
  for (int i = 0; i < count; ++i) s += pattern[i % pattern.size()];
  return s;
}

// MsRaw filled with a marker so that untouched positions show.
inline state::RawRecord Filled(float marker) {
  state::RawRecord r{};
  for (int n = 1; n <= state::kRecordValues; ++n) r[n] = marker;
  return r;
}

// True when MsRaw(first..last) holds the test record's values.
inline bool HoldsValues(const state::RawRecord& r, int first, int last) {
  for (int n = first; n <= last; ++n)
    if (r[n] != Value(n)) return false;
  return true;
}

// Row (1..25) of a console's screen as UTF-8, trailing blanks removed.
inline std::string Row(const console::Console& con, int line) {
  std::string s = con.Model().RowText(line);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Thrown by the fake line when the program would wait for ever.
struct LineStarved {};
// Thrown by the fake ports when the program opens more often than scripted.
struct NoMoreTransfers {};

// What happens on the line once a transfer's bytes have been taken.
enum class Then {
  Starve,   // the program must not wait any more (LineStarved)
  Silence,  // nothing more arrives: a wait with a time limit runs out
  Escape,   // the operator presses ESC (on the ports' keyboard)
};

// What the fake instrument does in one attempt.
struct Transfer {
  std::string bytes;              // sent once the port is open
  std::optional<int> open_error;  // errno: Open fails
  std::optional<int> read_error;  // errno: the port is lost after the bytes
  Then then = Then::Starve;
};

class FakeSerialPorts;

class FakeLine : public console::SerialLine {
 public:
  FakeLine(FakeSerialPorts& ports, Transfer t) : ports_(ports), t_(std::move(t)) {}
  ~FakeLine() override;
  int Take() override {
    Await();
    const int c = static_cast<unsigned char>(t_.bytes[pos_++]);
    if (c == kCtrlZ) ended_ = true;
    return c;
  }
  bool AtEnd() override {
    if (ended_) return true;
    Await();
    if (t_.bytes[pos_] != kCtrlZ) return false;
    ++pos_;
    ended_ = true;
    return true;
  }

  console::LineEvent Wait(std::optional<std::chrono::milliseconds> timeout) override;

 private:
  void Await();
  FakeSerialPorts& ports_;
  Transfer t_;
  std::size_t pos_ = 0;
  bool ended_ = false;
};

class FakeSerialPorts : public console::SerialPorts {
 public:
  explicit FakeSerialPorts(std::vector<Transfer> transfers)
      : transfers_(transfers.begin(), transfers.end()) {}
  std::unique_ptr<console::SerialLine> Open(int port) override {
    opened.push_back(port);
    if (transfers_.empty()) throw NoMoreTransfers{};
    Transfer t = std::move(transfers_.front());
    transfers_.pop_front();
    if (t.open_error)
      throw std::system_error(*t.open_error, std::generic_category(), DeviceName(port));
    return std::make_unique<FakeLine>(*this, std::move(t));
  }
  std::string DeviceName(int port) const override { return "/dev/fakeCOM" + std::to_string(port); }

  // Called before every wait on a line (to check what the operator sees).
  std::function<void()> on_wait;
  // Where Then::Escape types its key.
  support::FakeKeyboard* keyboard = nullptr;
  // The time limit of every wait for the line that found nothing buffered.
  std::vector<std::optional<std::chrono::milliseconds>> limits;
  std::vector<int> opened;
  int closes = 0;
  int lost = 0;

 private:
  friend class FakeLine;
  std::deque<Transfer> transfers_;
};

inline FakeLine::~FakeLine() { ++ports_.closes; }

inline console::LineEvent FakeLine::Wait(std::optional<std::chrono::milliseconds> timeout) {
  if (ended_ || pos_ < t_.bytes.size()) return console::LineEvent::Data;
  ports_.limits.push_back(timeout);
  switch (std::exchange(t_.then, Then::Starve)) {
    case Then::Silence:
      if (timeout) return console::LineEvent::Timeout;
      break;  // no limit: the wait would never end
    case Then::Escape:
      ports_.keyboard->Type("\x1b");
      return console::LineEvent::Key;
    case Then::Starve:
      break;
  }
  return console::LineEvent::Data;  // the take that follows ends the test
}

inline void FakeLine::Await() {
  if (ports_.on_wait) ports_.on_wait();
  if (pos_ < t_.bytes.size()) return;
  if (t_.read_error) {
    ++ports_.lost;
    throw std::system_error(*t_.read_error, std::generic_category(), "/dev/fake");
  }
  throw LineStarved{};
}

}  // namespace acqtest
