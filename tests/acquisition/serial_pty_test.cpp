// Serial capture against a pseudo-terminal pair standing in for the
// instrument: the program opens the slave as COM1 through the real serial
// ports, a helper thread plays the instrument on the master.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "acquisition/acquire.h"
#include "acquisition_test_support.h"
#include "platform/platform.h"
#include "state/program_end.h"
#include "support/fakes.h"

namespace {

using namespace std::chrono_literals;
using acqtest::kCtrlZ;
using acqtest::kRequest;
using acqtest::kStx;
using acqtest::Noise;
using acqtest::Record;
using acqtest::Row;
using acqtest::Values;
using Clock = std::chrono::steady_clock;

// Ends a test that blocks too long: the break key first, so the wait
// unwinds and the test fails cleanly; the process itself if even that hangs.
class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds deadline)
      : thread_([this, deadline] {
          std::unique_lock lock(mutex_);
          if (cv_.wait_for(lock, deadline, [this] { return done_; })) return;
          fired_ = true;
          std::fprintf(stderr, "watchdog: the test blocked; pressing the break key\n");
          kill(getpid(), SIGINT);
          if (cv_.wait_for(lock, 10s, [this] { return done_; })) return;
          std::fprintf(stderr, "watchdog: the test still blocks; aborting\n");
          std::abort();
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  bool Fired() const { return fired_; }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool done_ = false;
  std::atomic<bool> fired_ = false;
  std::thread thread_;
};

// The instrument's end of the line.
class Instrument {
 public:
  Instrument() {
    int slave = -1;
    char name[256];
    if (openpty(&master_, &slave, name, nullptr, nullptr) != 0) {
      ADD_FAILURE() << "openpty failed";
      return;
    }
    slave_path_ = name;
    close(slave);  // the program opens it by name
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~Instrument() {
    if (master_ >= 0) close(master_);
  }
  const std::string& SlavePath() const { return slave_path_; }

  // Sends bytes in chunks with a short gap between them.
  void Send(const std::string& bytes, std::size_t chunk = 4096,
            std::chrono::milliseconds gap = 0ms) {
    for (std::size_t at = 0; at < bytes.size();) {
      pollfd p{master_, POLLOUT, 0};
      if (poll(&p, 1, 5000) <= 0) {
        ADD_FAILURE() << "the line does not take data";
        return;
      }
      const std::size_t n = std::min(chunk, bytes.size() - at);
      const ssize_t w = write(master_, bytes.data() + at, n);
      if (w < 0 && errno != EAGAIN) {
        ADD_FAILURE() << "write on the master: " << std::strerror(errno);
        return;
      }
      if (w > 0) at += static_cast<std::size_t>(w);
      if (gap > 0ms && at < bytes.size()) std::this_thread::sleep_for(gap);
    }
  }

  // What the program has sent: waits (with a deadline) for at least
  // `least` bytes, then takes whatever else is already there.
  std::string Received(std::size_t least, std::chrono::milliseconds deadline = 5s) {
    std::string got;
    const auto end = Clock::now() + deadline;
    for (;;) {
      char buf[64];
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n > 0) {
        got.append(buf, static_cast<std::size_t>(n));
        continue;
      }
      // Nothing more waiting (EAGAIN), or the program closed the line (EIO).
      if (got.size() >= least) break;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
      if (left <= 0ms) break;
      if (n < 0 && errno == EIO) {
        // Closed, but its last bytes may still be on their way; poll would
        // not wait here.
        std::this_thread::sleep_for(5ms);
      } else {
        pollfd p{master_, POLLIN, 0};
        poll(&p, 1, static_cast<int>(left.count()));
      }
    }
    return got;
  }

 private:
  int master_ = -1;
  std::string slave_path_;
};

// The real serial ports, made afresh for each attempt with COM1 on the
// device the test says; counts the opens and collects, before each
// new open, what the instrument received during the previous attempt.
class ObservedPorts : public console::SerialPorts {
 public:
  ObservedPorts(const platform::BreakSignal& brk, Instrument& inst, std::vector<std::string> paths)
      : brk_(brk), inst_(inst), paths_(std::move(paths)) {}
  std::unique_ptr<console::SerialLine> Open(int port) override {
    if (last_open_ok_) sent.push_back(inst_.Received(1));
    if (before_open) before_open(opens_.load() + 1);
    const std::size_t k = std::min(opens_.load(), paths_.size() - 1);
    real_.push_back(
        std::make_unique<platform::SerialPorts>(brk_, settings::SerialDevices{.Com1 = paths_[k]}));
    last_open_ok_ = false;
    std::unique_ptr<console::SerialLine> line;
    try {
      line = real_.back()->Open(port);
    } catch (...) {
      Opened();
      throw;
    }
    last_open_ok_ = true;
    Opened();
    return line;
  }
  std::string DeviceName(int port) const override { return real_.back()->DeviceName(port); }

  // Blocks until the k-th open has been made (false after the deadline).
  bool WaitForOpen(std::size_t k, std::chrono::milliseconds deadline = 10s) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, deadline, [&] { return opens_.load() >= k; });
  }
  // After the step: what the last attempt sent.
  void Finish() {
    if (last_open_ok_) sent.push_back(inst_.Received(1));
    last_open_ok_ = false;
  }

  std::vector<std::string> sent;  // per attempt that opened the line
  // Runs while the line is closed, before open k (from 1).
  std::function<void(std::size_t k)> before_open;

 private:
  void Opened() {
    {
      std::lock_guard lock(mutex_);
      ++opens_;
    }
    cv_.notify_all();
  }
  const platform::BreakSignal& brk_;
  Instrument& inst_;
  std::vector<std::string> paths_;
  std::vector<std::unique_ptr<platform::SerialPorts>> real_;
  bool last_open_ok_ = false;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::atomic<std::size_t> opens_ = 0;
};

class SerialLineTest : public ::testing::Test {
 protected:
  // Runs the step while the helper plays the instrument: for attempt k
  // (from 1) it waits until the line is open, then sends transfers[k-1].
  void Run(ObservedPorts& ports, std::vector<std::string> transfers, std::size_t chunk = 4096,
           std::chrono::milliseconds gap = 0ms) {
    Watchdog dog(30s);
    std::thread player([&, transfers] {
      for (std::size_t k = 1; k <= transfers.size(); ++k) {
        if (!ports.WaitForOpen(k)) {
          ADD_FAILURE() << "attempt " << k << " never opened the line";
          return;
        }
        inst.Send(transfers[k - 1], chunk, gap);
      }
    });
    try {
      acquisition::AcquireRecord(con, ports, files, run, [this] { ++headers; });
    } catch (...) {
      player.join();
      EXPECT_FALSE(dog.Fired()) << "the step blocked";
      throw;
    }
    player.join();
    ports.Finish();
    EXPECT_FALSE(dog.Fired()) << "the step blocked";
  }

  platform::BreakSignal brk;
  Instrument inst;
  support::FakeDisplay display;
  support::FakeKeyboard keys;
  support::FakePrinter printer;
  console::Console con{display, keys, printer};
  platform::Files files{"/nonexistent-granulog-folder"};
  state::RunState run;
  int headers = 0;
};

const std::string kOneCtrlZ(1, kCtrlZ);

TEST_F(SerialLineTest, ARecordAfter100NoiseCharactersIsCaptured) {
  ObservedPorts ports(brk, inst, {inst.SlavePath()});
  Run(ports, {Noise(100) + Record() + "after the record"});
  EXPECT_TRUE(acqtest::HoldsValues(run.MsRaw, 1, 338));
  EXPECT_EQ(Row(con, 1), kRequest);
  EXPECT_EQ(Row(con, 2), "Receiving Data");
  EXPECT_EQ(Row(con, 3), "");
  EXPECT_EQ(ports.sent, std::vector<std::string>{kOneCtrlZ});
  EXPECT_EQ(display.bells, 0);
}

TEST_F(SerialLineTest, With101NoiseCharactersTheTransferIsRetried) {
  ObservedPorts ports(brk, inst, {inst.SlavePath()});
  Run(ports, {Noise(101), Noise(5) + Record()});
  const std::vector<std::string> expected = {
      kRequest,
      "Receiving Data",
      " ILLEGAL START CHARACTER - ABORTING COLLECTION",
      " Check communications setup and retry or restart program.",
      "",
      "An error occured in the data transfer.",
      "Attempting retry now.",
      "",
      kRequest,
      "Receiving Data",
      ""};
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(Row(con, static_cast<int>(i) + 1), expected[i]) << "row " << i + 1;
  EXPECT_TRUE(acqtest::HoldsValues(run.MsRaw, 1, 338));
  EXPECT_EQ(ports.sent, (std::vector<std::string>{kOneCtrlZ, kOneCtrlZ}));
  EXPECT_EQ(display.bells, 2);
  EXPECT_EQ(keys.NowMs(), 4000);
  EXPECT_EQ(headers, 1);
}

TEST_F(SerialLineTest, ARecordInSmallChunksWithGapsIsCaptured) {
  ObservedPorts ports(brk, inst, {inst.SlavePath()});
  const std::string stx(1, kStx);
  Run(ports, {Noise(7) + stx + Values(1, 338, ";")}, 61, 2ms);
  EXPECT_TRUE(acqtest::HoldsValues(run.MsRaw, 1, 338));
  EXPECT_EQ(ports.sent, std::vector<std::string>{kOneCtrlZ});
}

TEST_F(SerialLineTest, AnEarlyEndOfInputIsRetried) {
  ObservedPorts ports(brk, inst, {inst.SlavePath()});
  const std::string stx(1, kStx);
  Run(ports, {stx + Values(1, 200) + kCtrlZ, Record()});
  EXPECT_EQ(Row(con, 3), " Transfer ended early after 200 of 338 values - record incomplete.");
  EXPECT_EQ(Row(con, 6), "Attempting retry now.");
  EXPECT_EQ(Row(con, 8), kRequest);
  EXPECT_TRUE(acqtest::HoldsValues(run.MsRaw, 1, 338));
  EXPECT_EQ(ports.sent, (std::vector<std::string>{kOneCtrlZ, kOneCtrlZ}));
}

TEST_F(SerialLineTest, AMissingDeviceIsNamedAndRetried) {
  const std::string missing = "/dev/granulog-no-such-port";
  ObservedPorts ports(brk, inst, {missing, inst.SlavePath()});
  // The first attempt opens nothing: the record goes to the second.
  Run(ports, {"", Record()});
  const std::string row2 = Row(con, 2);
  EXPECT_EQ(row2.rfind(" Serial port COM1 (" + missing + "): ", 0), 0u) << row2;
  EXPECT_NE(row2.find("No such file or directory"), std::string::npos) << row2;
  EXPECT_EQ(Row(con, 4), "An error occured in the data transfer.");
  EXPECT_EQ(Row(con, 7), kRequest);
  EXPECT_EQ(Row(con, 8), "Receiving Data");
  EXPECT_EQ(display.bells, 2);
  EXPECT_EQ(keys.NowMs(), 4000);
  EXPECT_TRUE(acqtest::HoldsValues(run.MsRaw, 1, 338));
  EXPECT_EQ(ports.sent, std::vector<std::string>{kOneCtrlZ});
}

// What the instrument sends while the line is closed (the rest of a
// refused transfer) belongs to no attempt: the next attempt starts afresh,
// and nothing is echoed back to the instrument.
TEST_F(SerialLineTest, CharactersSentBetweenAttemptsAreNotTaken) {
  ObservedPorts ports(brk, inst, {inst.SlavePath()});
  ports.before_open = [&](std::size_t k) {
    if (k == 2) inst.Send(Values(1, 30));  // the stray rest of the refused transfer
  };
  Run(ports, {Noise(101), Record()});
  EXPECT_EQ(display.bells, 2);  // one refused attempt only
  EXPECT_TRUE(acqtest::HoldsValues(run.MsRaw, 1, 338));
  EXPECT_EQ(ports.sent, (std::vector<std::string>{kOneCtrlZ, kOneCtrlZ}));  // no echo
}

TEST_F(SerialLineTest, TheBreakKeyEndsTheWaitForTheInstrument) {
  ObservedPorts ports(brk, inst, {inst.SlavePath()});
  Watchdog dog(30s);
  std::thread breaker([&] {
    if (ports.WaitForOpen(1)) raise(SIGINT);
  });
  try {
    acquisition::AcquireRecord(con, ports, files, run, [] {});
    ADD_FAILURE() << "the capture returned";
  } catch (const state::ProgramEnd& end) {
    EXPECT_TRUE(end.IsBreak());
  }
  breaker.join();
  EXPECT_FALSE(dog.Fired());
  // The line was closed on the way out, with its CTRL-Z.
  ports.Finish();
  EXPECT_EQ(ports.sent, std::vector<std::string>{kOneCtrlZ});
}

}  // namespace
