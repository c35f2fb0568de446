// A thousand transfers through a pseudo-terminal into the program's serial
// code, at full speed, a random share of them corrupted: every good record
// is taken with exactly its values, every bad one is refused with its
// reason and retried, and memory stays flat.
#include <gtest/gtest.h>
#include <malloc.h>

#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "acquisition/acquire.h"
#include "platform/platform.h"
#include "soak_transfers.h"
#include "standin_process.h"
#include "state/program_end.h"
#include "support/fakes.h"
#include "support/tmux_session.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GRANULOG_SOAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define GRANULOG_SOAK_ASAN 1
#endif
#ifdef GRANULOG_SOAK_ASAN
// The sanitizer's count of live heap bytes (its header is not always installed).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using namespace std::chrono_literals;
using soak::Transfer;

constexpr int kTransfers = 1000;
constexpr std::uint32_t kSeed = 20240611;
constexpr long kKiB = 1024;

struct Memory {
  long rss_kib = 0;   // VmRSS
  long peak_kib = 0;  // VmHWM
  long heap_bytes = 0;
};

long StatusField(const std::string& name) {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind(name + ":", 0) == 0) return std::atol(line.c_str() + name.size() + 1);
  return -1;
}

Memory Measure() {
  Memory m;
  m.rss_kib = StatusField("VmRSS");
  m.peak_kib = StatusField("VmHWM");
#ifdef GRANULOG_SOAK_ASAN
  m.heap_bytes = static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
  m.heap_bytes = static_cast<long>(mallinfo2().uordblks);
#endif
  return m;
}

// The real serial ports, COM1 on the stand-in's line. Each open is an
// attempt; at its start the screen shows, above the request line, why the
// attempt before was retried, if it was.
class RetryCountingPorts : public console::SerialPorts {
 public:
  // `expected`: the reason of each retry, in order.
  RetryCountingPorts(const platform::BreakSignal& brk, const std::string& device,
                     const support::TestConsole& screen, soak::Watchdog& dog,
                     const std::vector<std::string>& expected)
      : real_(brk, {.Com1 = device}), screen_(screen), dog_(dog), expected_(expected) {}
  std::unique_ptr<console::SerialLine> Open(int port) override {
    ++attempts;
    dog_.Progress();
    NoteRetry();
    return real_.Open(port);
  }
  std::string DeviceName(int port) const override { return real_.DeviceName(port); }

  int attempts = 0;
  int retries = 0;
  // The first retries whose reason was not the expected one (kept few, so
  // that the test itself does not grow the heap it measures).
  std::vector<std::string> mismatches;

 private:
  void NoteRetry() {
    const int cursor = screen_.con.Model().Line();
    if (cursor < 7) return;
    const auto row = [&](int up) { return screen_.Row(cursor - up); };
    if (row(1) == "   Please Send Raw Data - Press PRINT on Multisizer-II" && row(2).empty() &&
        row(3) == "Attempting retry now." && row(4) == "An error occured in the data transfer." &&
        row(5).empty()) {
      const std::string want = retries < static_cast<int>(expected_.size())
                                   ? expected_[static_cast<std::size_t>(retries)]
                                   : "(no retry expected)";
      if (row(6) != want && mismatches.size() < 5)
        mismatches.push_back("retry " + std::to_string(retries + 1) + ": \"" + row(6) +
                             "\", expected \"" + want + "\"");
      ++retries;
    }
  }

  platform::SerialPorts real_;
  const support::TestConsole& screen_;
  soak::Watchdog& dog_;
  const std::vector<std::string>& expected_;
};

// Bit for bit: -0 against 0 or a NaN would show.
bool SameValues(const state::RawRecord& got, const state::RawRecord& want, std::string& diff) {
  for (std::size_t n = 0; n < got.size(); ++n) {
    if (std::bit_cast<std::uint32_t>(got[n]) != std::bit_cast<std::uint32_t>(want[n])) {
      diff = "MsRaw(" + std::to_string(n) + ") = " + std::to_string(got[n]) + ", expected " +
             std::to_string(want[n]);
      return false;
    }
  }
  return true;
}

TEST(Soak, AThousandTransfersAtFullSpeed) {
  const std::vector<Transfer> transfers = soak::MakeTransfers(kTransfers, kSeed);
  support::TempDir dir;
  std::vector<std::string> args = {"--fast", "--verbose", "--idle", "60", "--timeout", "1800"};
  std::vector<std::string> expected_reasons;
  int kinds[5] = {};  // by Transfer::Kind
  for (std::size_t k = 0; k < transfers.size(); ++k) {
    const std::string name = "t" + std::to_string(k) + ".dat";
    dir.Write(name, transfers[k].bytes);
    args.push_back(dir.File(name));
    ++kinds[static_cast<int>(transfers[k].kind)];
    if (transfers[k].kind != Transfer::Kind::Good) expected_reasons.push_back(transfers[k].reason);
  }
  const int good = kinds[static_cast<int>(Transfer::Kind::Good)];
  const int no_start = kinds[static_cast<int>(Transfer::Kind::TooMuchNoise)];
  const auto log = [&] { return dir.Read("standin.log").value_or("(no log)"); };

  soak::Standin standin(args, dir.File("standin.log"));
  ASSERT_FALSE(standin.SlavePath().empty()) << log();

  platform::BreakSignal brk;
  support::TestConsole tc;
  state::RunState run;
  platform::Files files{"/nonexistent-granulog-folder"};
  soak::Watchdog dog(30s);
  RetryCountingPorts ports(brk, standin.SlavePath(), tc, dog, expected_reasons);

  const auto started = std::chrono::steady_clock::now();
  std::optional<Memory> after_100;
  int accepted = 0;
  int wrong = 0;
  std::size_t k = 0;  // the transfer the next good record should come from
  try {
    for (int g = 0; g < good; ++g) {
      while (transfers[k].kind != Transfer::Kind::Good) ++k;
      tc.con.ClearScreen();
      acquisition::AcquireRecord(tc.con, ports, files, run, [] {});
      std::string diff;
      if (SameValues(run.MsRaw, transfers[k].values, diff)) {
        ++accepted;
      } else if (++wrong <= 5) {
        ADD_FAILURE() << "transfer " << k + 1 << ": " << diff;
      }
      ++k;
      if (!after_100 && ports.attempts >= 100) after_100 = Measure();
    }
  } catch (const state::ProgramEnd& end) {
    ADD_FAILURE() << "the capture ended the program after " << ports.attempts
                  << " attempts (break: " << end.IsBreak() << ")\n"
                  << log().substr(0, 2000);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const Memory at_end = Measure();

  const int retried = ports.retries;
  std::printf(
      "soak: %d transfers (seed %u) in %.1f s: %d accepted of %d good, %d retried of %d bad\n"
      "soak: bad ones: %d too much noise, %d lines dropped, %d early CTRL-Z, %d overflow\n"
      "soak: after 100 transfers VmRSS %ld KiB, VmHWM %ld KiB, heap %ld KiB\n"
      "soak: at the end          VmRSS %ld KiB, VmHWM %ld KiB, heap %ld KiB\n",
      ports.attempts, kSeed, seconds, accepted, good, retried,
      static_cast<int>(expected_reasons.size()), no_start,
      kinds[static_cast<int>(Transfer::Kind::DroppedLines)],
      kinds[static_cast<int>(Transfer::Kind::EarlyEnd)],
      kinds[static_cast<int>(Transfer::Kind::Overflow)], after_100 ? after_100->rss_kib : -1,
      after_100 ? after_100->peak_kib : -1, after_100 ? after_100->heap_bytes / kKiB : -1,
      at_end.rss_kib, at_end.peak_kib, at_end.heap_bytes / kKiB);

  EXPECT_FALSE(dog.Fired());
  EXPECT_EQ(ports.attempts, kTransfers);
  EXPECT_EQ(accepted, good);
  EXPECT_EQ(retried, static_cast<int>(expected_reasons.size()));
  for (const auto& m : ports.mismatches) ADD_FAILURE() << m;
  // Every refusal beeps once in the retry; a missing start character beeps
  // and pauses 4 s (virtual time) before it.
  EXPECT_EQ(tc.display.bells, retried + no_start);
  EXPECT_EQ(tc.keys.NowMs(), 4000L * no_start);

  // One CTRL-Z back per attempt, and the stand-in ends by itself.
  EXPECT_EQ(standin.WaitExit(60s), 0) << log().substr(0, 2000);
  const std::string summary = std::to_string(kTransfers) + " of " + std::to_string(kTransfers) +
                              " transfers played, " + std::to_string(kTransfers) +
                              " CTRL-Z received";
  EXPECT_NE(log().find(summary), std::string::npos) << log().substr(0, 2000);

  // Memory: a bound against a leak, not a measurement. Freed blocks stay
  // resident in the address sanitizer's quarantine, so there only the live
  // heap counts.
  ASSERT_TRUE(after_100.has_value());
  EXPECT_LT(at_end.heap_bytes - after_100->heap_bytes, 1024 * kKiB);
#ifndef GRANULOG_SOAK_ASAN
  EXPECT_LT(at_end.rss_kib - after_100->rss_kib, 2048);
#endif
}

}  // namespace
