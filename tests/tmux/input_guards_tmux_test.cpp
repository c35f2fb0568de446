// What the program reads, at the terminal: a short capture file waits for
// the operator, a refused one says why, ESC leaves the instrument wait, and
// pipes that never deliver (or never take the printed page) neither hang
// the run nor swallow the break key.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "pty_instrument.h"
#include "run_driver.h"

namespace {

// The program built with AddressSanitizer keeps the sanitizer's own memory
// besides its own.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

using namespace std::chrono_literals;

constexpr const char* kRequest = "   Please Send Raw Data - Press PRINT on Multisizer-II";
constexpr const char* kDecision =
    "S - Save the data   R - Reprint  E - Exit (Data no good)   [S] ?";

const wholerun::Description kSample{"bench tech", "core curator", "CR-42", "P7",
                                    "CORE 7",     "ab7",          ""};

// Peak resident memory of a process in KiB; -1 when it cannot be read.
long PeakKib(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Value 100 of the demo record replaced.
std::string DemoWithValue100(const std::string& field) {
  std::string bytes = wholerun::DemoFile("MSII.DAT");
  std::size_t at = 1;  // after the start character
  for (int n = 1; n < 100; ++n) {
    at = bytes.find("\r\n", at) + 2;
    while (bytes[at] == '\r' || bytes[at] == '\n') ++at;
  }
  const std::size_t end = bytes.find("\r\n", at);
  return bytes.substr(0, at) + field + bytes.substr(end);
}

TEST(InputAtTheTerminal, AShortCaptureFileWarnsUntilAKeyIsPressed) {
  support::TempDir dir;
  dir.Write("MS_LABEL.DAT", wholerun::DemoFile("MS_LABEL.DAT"));
  dir.Write("MSII.DAT", wholerun::DemoFile("MSII.DAT").substr(0, 300));
  wholerun::Run run(dir);
  ASSERT_NO_FATAL_FAILURE(run.StartUp({"3", "", "n"}));
  run.Describe({}, kSample);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_NO_FATAL_FAILURE(run.Expect(" Warning: MSII.DAT holds only "));
  ASSERT_NO_FATAL_FAILURE(run.WaitRows({{25, "Press any key to continue"}}));
  // Still standing once the program waits with nothing to do: nothing goes
  // on without the operator.
  ASSERT_TRUE(support::WaitUntilIdleInACall(run.Session().Pid(), 10s));
  EXPECT_EQ(run.Row(25), "Press any key to continue");
  EXPECT_NE(run.Screen().find(" of 338 values."), std::string::npos) << run.Screen();
  EXPECT_EQ(run.Screen().find(kDecision), std::string::npos) << run.Screen();
  run.Session().Type("x");
  // The prompt of the pause stays on line 25 until the screen is cleared.
  ASSERT_NO_FATAL_FAILURE(run.Expect(kDecision));
  run.Session().Type("E");
  run.Session().Key("Enter");
  ASSERT_NO_FATAL_FAILURE(run.Answer("Operator Name: [bench tech]", "Q"));
  EXPECT_EQ(run.ExitStatus(), 0);
}

TEST(InputAtTheTerminal, ARefusedCaptureFileSaysWhy) {
  support::TempDir dir;
  dir.Write("MS_LABEL.DAT", wholerun::DemoFile("MS_LABEL.DAT"));
  dir.Write("MSII.DAT", DemoWithValue100("-645.6"));
  wholerun::Run run(dir);
  ASSERT_NO_FATAL_FAILURE(run.StartUp({"3", "", "n"}));
  run.Describe({}, kSample);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_NO_FATAL_FAILURE(
      run.Expect("   Reading Raw Data  - Please Wait\n"
                 "\n"
                 "MSII.DAT cannot be used: value 100 of the record is a negative particle count.\n"
                 "Correct the file or select a COM port for real time data logging.\n"));
  EXPECT_EQ(run.ExitStatus(), 0);
  EXPECT_EQ(run.Screen().find("No raw data file"), std::string::npos) << run.Screen();
  EXPECT_FALSE(dir.Read("CLTR.DAT").has_value());
}

TEST(InputAtTheTerminal, EscapeLeavesTheInstrumentWaitKeepingTheDescription) {
  support::TempDir dir;
  dir.Write("MS_LABEL.DAT", wholerun::DemoFile("MS_LABEL.DAT"));
  const std::string capture = wholerun::DemoFile("MSII.DAT");
  wholerun::PtyInstrument instrument;  // sends nothing until asked to
  wholerun::Run run(dir, {{"GRANULOG_COM1", instrument.SlavePath()}});
  ASSERT_NO_FATAL_FAILURE(run.StartUp({"1", "", "n"}));
  const wholerun::Shown sample = run.Describe({}, kSample);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_NO_FATAL_FAILURE(run.WaitPrompt(kRequest));
  run.Session().Key("Escape");
  ASSERT_NO_FATAL_FAILURE(run.Expect(std::string(kRequest) + "\n\nTransfer cancelled.\n"));
  // The verification pass with every field as it was, then a new attempt.
  ASSERT_NO_FATAL_FAILURE(run.VerifyAndConfirm(sample));
  ASSERT_NO_FATAL_FAILURE(run.WaitPrompt(kRequest));
  instrument.PlayOnNextOpen(capture);
  ASSERT_NO_FATAL_FAILURE(run.WaitPrompt(kDecision, 60s));
  run.Session().Key("Enter");
  ASSERT_NO_FATAL_FAILURE(run.Answer("Operator Name: [bench tech]", "Q"));
  EXPECT_EQ(run.ExitStatus(), 0);
  EXPECT_EQ(dir.Read("CLTR.NDX"), std::string(" 1   \0\0\0\0", 9) + "AB7  O200");
}

// A writer on a pipe, in the background: sends `head`, then `tail` over
// and over while the pipe takes it, until Stop(). The pipe is opened for
// reading and writing at once, which never blocks and makes the test a
// writer from the start, so the program finds one whenever it opens.
class PipeWriter {
 public:
  PipeWriter(const std::string& path, std::string head, std::string tail)
      : fd_(::open(path.c_str(), O_RDWR | O_NONBLOCK)),
        thread_([this, head = std::move(head), tail = std::move(tail)] {
          if (fd_ < 0) return;
          std::string_view pending = head;
          while (!stop_) {
            if (pending.empty()) {
              if (tail.empty()) {
                std::this_thread::sleep_for(10ms);
                continue;
              }
              pending = tail;
            }
            const ssize_t n = ::write(fd_, pending.data(), pending.size());
            if (n > 0)
              pending.remove_prefix(static_cast<std::size_t>(n));
            else
              std::this_thread::sleep_for(1ms);  // full: the program reads, or has gone
          }
        }) {}
  ~PipeWriter() { Stop(); }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(InputAtTheTerminal, ACaptureFifoOfEndlessDigitsIsRefusedAtItsFirstValue) {
  support::TempDir dir;
  dir.Write("MS_LABEL.DAT", wholerun::DemoFile("MS_LABEL.DAT"));
  ASSERT_EQ(::mkfifo(dir.File("MSII.DAT").c_str(), 0644), 0);
  wholerun::Run run(dir);
  PipeWriter writer(dir.File("MSII.DAT"), "\x02", std::string(65536, '7'));
  ASSERT_NO_FATAL_FAILURE(run.StartUp({"3", "", "n"}));
  run.Describe({}, kSample);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_NO_FATAL_FAILURE(
      run.Expect("MSII.DAT cannot be used: value 1 of the record is longer than 64 characters.\n"));
  EXPECT_EQ(run.ExitStatus(), 0);
  writer.Stop();
}

TEST(InputAtTheTerminal, ACaptureFifoThatGoesSilentWaitsForTheBreakKeyInLittleMemory) {
  support::TempDir dir;
  dir.Write("MS_LABEL.DAT", wholerun::DemoFile("MS_LABEL.DAT"));
  ASSERT_EQ(::mkfifo(dir.File("MSII.DAT").c_str(), 0644), 0);
  wholerun::Run run(dir);
  PipeWriter writer(dir.File("MSII.DAT"),
                    "\x02"
                    "1;2;3;",
                    "");
  ASSERT_NO_FATAL_FAILURE(run.StartUp({"3", "", "n"}));
  run.Describe({}, kSample);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_NO_FATAL_FAILURE(run.Expect("   Reading Raw Data  - Please Wait"));
  // Once it has read what was sent it waits for the rest in little memory.
  ASSERT_TRUE(support::WaitUntilIdleInACall(run.Session().Pid(), 10s));
  const long peak = PeakKib(run.Session().Pid());
  std::printf("fifo capture, silent writer: peak RSS %ld KiB\n", peak);
  EXPECT_GT(peak, 0);
  EXPECT_LT(peak, (kSanitized ? 256 : 32) * 1024) << "KiB";
  run.Session().Key("C-c");
  ASSERT_NO_FATAL_FAILURE(run.Expect("*Break*"));
  EXPECT_EQ(run.ExitStatus(), 130);
  writer.Stop();
}

TEST(InputAtTheTerminal, ACaptureFifoWithoutAWriterIsReported) {
  support::TempDir dir;
  dir.Write("MS_LABEL.DAT", wholerun::DemoFile("MS_LABEL.DAT"));
  ASSERT_EQ(::mkfifo(dir.File("MSII.DAT").c_str(), 0644), 0);
  wholerun::Run run(dir);
  ASSERT_NO_FATAL_FAILURE(run.StartUp({"3", "", "n"}));
  run.Describe({}, kSample);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_NO_FATAL_FAILURE(run.Expect("No program writes to the pipe: MSII.DAT"));
  EXPECT_EQ(run.ExitStatus(), 1);
}

TEST(InputAtTheTerminal, APrinterFifoWithoutAReaderCostsOneNotice) {
  support::TempDir dir;
  dir.Write("MS_LABEL.DAT", wholerun::DemoFile("MS_LABEL.DAT"));
  dir.Write("MSII.DAT", wholerun::DemoFile("MSII.DAT"));
  ASSERT_EQ(::mkfifo(dir.File("lpt").c_str(), 0644), 0);
  wholerun::Run run(dir, {{"GRANULOG_PRINTER", dir.File("lpt")}});
  ASSERT_NO_FATAL_FAILURE(run.StartUp({"3", "", "y"}));
  run.Describe({}, kSample);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_NO_FATAL_FAILURE(run.WaitPrompt(kDecision));
  // The notice names the whole path, so it may wrap.
  EXPECT_NE(run.Screen().find("Printer not ready (" + dir.File("lpt").substr(0, 30)),
            std::string::npos)
      << run.Screen();
  EXPECT_NE(run.Screen().find(": no program reads from the pipe) - p"), std::string::npos)
      << run.Screen();
  EXPECT_NE(dir.Read("LPT1.PRN").value_or("").find('\f'), std::string::npos);
  const long peak = PeakKib(run.Session().Pid());
  std::printf("fifo printer without a reader: peak RSS %ld KiB\n", peak);
  run.Session().Key("C-c");
  ASSERT_NO_FATAL_FAILURE(run.Expect("*Break*"));
  EXPECT_EQ(run.ExitStatus(), 130);
}

}  // namespace
