// Arbitrary bytes as the instrument's byte stream on a real serial line (a
// pseudo-terminal pair: the target plays the instrument on the master),
// through the port layer and one capture attempt, against the record rules
// worked out on the same bytes in memory.
//
// The stream is followed by a CTRL-Z and 101 characters of noise, so that
// every attempt ends without a time limit: the input ends, or the start
// search gives up.
//
// Invariants: no crash, no hang; a start character among the first 101
// characters, no CTRL-Z before it, and a whole record that the in-memory
// scan accepts is taken
// with exactly its values; anything else is a failed attempt with
// RawMissing; each attempt sends exactly one CTRL-Z back.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "acquisition/acquire.h"
#include "fuzzing/check.h"
#include "platform/platform.h"
#include "rawdata/record_scan.h"
#include "support/fakes.h"

namespace {

using fuzzing::Check;

struct Line {
  int master = -1;
  int slave = -1;  // held open, so the master never sees the line hung up
  std::string slave_path;
};

const Line& TheLine() {
  static const Line line = [] {
    Line l;
    char name[256];
    Check(::openpty(&l.master, &l.slave, name, nullptr, nullptr) == 0, "openpty");
    l.slave_path = name;
    return l;
  }();
  return line;
}

// What the program sent back since the last call.
std::string Drain(int master) {
  std::string got;
  for (;;) {
    struct pollfd p {
      master, POLLIN, 0
    };
    if (::poll(&p, 1, 0) <= 0) return got;
    char buffer[512];
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) return got;
    got.append(buffer, static_cast<std::size_t>(n));
  }
}

// The real ports; the stream is played once the attempt has opened the
// line (opening flushes what came before).
class PlayingPorts : public console::SerialPorts {
 public:
  PlayingPorts(const platform::BreakSignal& brk, std::string stream)
      : real_(brk, {.Com1 = TheLine().slave_path}), stream_(std::move(stream)) {}
  ~PlayingPorts() override {
    if (player_.joinable()) player_.join();
  }
  std::unique_ptr<console::SerialLine> Open(int port) override {
    auto line = real_.Open(port);
    player_ = std::thread([this] {
      std::string_view rest = stream_;
      while (!rest.empty()) {
        const ssize_t n = ::write(TheLine().master, rest.data(), rest.size());
        if (n <= 0) return;
        rest.remove_prefix(static_cast<std::size_t>(n));
      }
    });
    return line;
  }
  std::string DeviceName(int port) const override { return real_.DeviceName(port); }

 private:
  platform::SerialPorts real_;
  std::string stream_;
  std::thread player_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const Line& line = TheLine();
  const std::string stream = std::string(bytes) + '\x1a' + std::string(101, '~');

  static platform::BreakSignal brk;
  support::TestConsole t;
  state::RawRecord raw{};
  raw.fill(7.0f);
  acquisition::Capture capture;
  {
    PlayingPorts ports(brk, stream);
    capture = acquisition::CaptureSerial(t.con, ports, 1, raw);
  }
  // The rest of a refused stream, and the CTRL-Z of the close.
  ::tcflush(line.slave, TCIFLUSH);
  const std::string back = Drain(line.master);
  Check(back == "\x1a", "not exactly one CTRL-Z sent back", back);

  const std::size_t stx = stream.find('\x02');
  state::RawRecord want{};
  want.fill(7.0f);
  bool good = false;
  // A CTRL-Z taken while looking for the start ends the line's input for
  // the rest of the attempt, as the instrument's text mode has it.
  if (stx != std::string::npos && stx <= 100 &&
      stream.substr(0, stx).find('\x1a') == std::string::npos) {
    const rawdata::ScanResult scan =
        rawdata::ScanRecord(std::string_view(stream).substr(stx + 1), want);
    good = scan.Refused == rawdata::Refusal::None && scan.Values == state::kRecordValues;
  }
  if (!good) {
    Check(capture == acquisition::Capture::Failed && raw[1] == state::RawMissing,
          "a bad transfer was taken");
    return 0;
  }
  Check(capture == acquisition::Capture::Taken, "a good transfer was refused", t.Rows(1, 25));
  Check(std::memcmp(&raw, &want, sizeof raw) == 0, "the line gives other values");
  return 0;
}
