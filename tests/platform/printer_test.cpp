// The printer: a printer file or device, print jobs through a fake `lp`
// on the PATH, and LPT1.PRN when nothing else takes the pages.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "gtest/gtest.h"
#include "platform/platform.h"
#include "printer_jobs.h"
#include "support/tmux_session.h"

namespace {

using Kind = settings::PrinterChoice::Kind;

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    old_path_ = path != nullptr ? path : "";
    ::setenv("PATH", bin_.Path().c_str(), 1);  // no lp unless a test puts one there
  }
  void TearDown() override { ::setenv("PATH", old_path_.c_str(), 1); }

  // An `lp` that keeps each job's standard input and arguments in jobs/.
  void FakeLp(int exit_status) {
    ASSERT_EQ(::mkdir(bin_.File("jobs").c_str(), 0755), 0);
    bin_.Write("lp",
               "#!/bin/sh\n"
               "PATH=/usr/bin:/bin\n"
               "n=$(ls '" +
                   bin_.File("jobs") +
                   "' | grep -c '^job')\n"
                   "cat > '" +
                   bin_.File("jobs") +
                   "'/job$n\n"
                   "echo \"$@\" > '" +
                   bin_.File("jobs") +
                   "'/args$n\n"
                   "echo 'lp: some complaint' >&2\n"
                   "exit " +
                   std::to_string(exit_status) + "\n");
    ASSERT_EQ(::chmod(bin_.File("lp").c_str(), 0755), 0);
  }
  std::string Job(int n) const {
    return bin_.Read("jobs/job" + std::to_string(n)).value_or("(no job)");
  }

  support::TempDir bin_;     // the PATH
  support::TempDir folder_;  // the working folder, where LPT1.PRN goes
  std::string old_path_;
};

TEST_F(PrinterTest, PrinterFileGetsTheRawBytesAppended) {
  folder_.Write("printer.out", "before|");
  platform::Printer printer(folder_.Path(), {Kind::Path, folder_.File("printer.out")});
  EXPECT_EQ(printer.Write("line \xB0\r\n"), std::nullopt);
  EXPECT_EQ(printer.Write("end\f"), std::nullopt);
  EXPECT_EQ(folder_.Read("printer.out").value_or(""), "before|line \xB0\r\nend\f");
  EXPECT_EQ(printer.Write("rest\r\n"), std::nullopt);
  EXPECT_EQ(printer.Finish(), std::nullopt);
  EXPECT_EQ(folder_.Read("printer.out").value_or(""), "before|line \xB0\r\nend\frest\r\n");
  EXPECT_FALSE(folder_.Read("LPT1.PRN").has_value());
}

TEST_F(PrinterTest, AFailingPrinterFileCostsOnlyANotice) {
  std::string device = folder_.File("no-such-folder/lp0");
  platform::Printer printer(folder_.Path(), {Kind::Path, device});
  EXPECT_EQ(printer.Write("page one\r\n"), std::nullopt);  // nothing sent before the form feed
  EXPECT_EQ(
      printer.Write("\fpage two"),
      "Printer not ready (" + device + ": No such file or directory) - page saved in LPT1.PRN");
  EXPECT_EQ(folder_.Read("LPT1.PRN").value_or(""), "page one\r\n\f");
  EXPECT_TRUE(printer.Finish().has_value());
  EXPECT_EQ(folder_.Read("LPT1.PRN").value_or(""), "page one\r\n\fpage two");
}

TEST_F(PrinterTest, OneLpJobPerPageAsUtf8Text) {
  FakeLp(0);
  platform::Printer printer(folder_.Path());
  EXPECT_EQ(printer.Write("\xC9\xCD\xBB \x9B 10\xE6m\r\n"), std::nullopt);
  EXPECT_EQ(Job(0), "(no job)");
  EXPECT_EQ(printer.Write("\fsecond\r\n\fthird; name \"$(rm -rf /)\""), std::nullopt);
  EXPECT_EQ(Job(0), "╔═╗ ¢ 10µm\r\n\f");
  EXPECT_EQ(Job(1), "second\r\n\f");
  EXPECT_EQ(Job(2), "(no job)");
  EXPECT_EQ(printer.Finish(), std::nullopt);
  EXPECT_EQ(Job(2), "third; name \"$(rm -rf /)\"");
  EXPECT_EQ(bin_.Read("jobs/args0").value_or(""), "-s\n");
  EXPECT_EQ(printer.Finish(), std::nullopt);  // nothing left: no empty job
  EXPECT_EQ(Job(3), "(no job)");
  EXPECT_FALSE(folder_.Read("LPT1.PRN").has_value());
}

TEST_F(PrinterTest, AQueueChosenGoesToLpAsTheValueOfDashD) {
  FakeLp(0);
  platform::Printer printer(folder_.Path(), {Kind::Lp, "lab-2"});
  EXPECT_EQ(printer.Write("page\r\n\f"), std::nullopt);
  EXPECT_EQ(Job(0), "page\r\n\f");
  EXPECT_EQ(bin_.Read("jobs/args0").value_or(""), "-s -d lab-2\n");
}

TEST_F(PrinterTest, LpChosenButMissingLeavesThePageInLpt1Prn) {
  platform::Printer printer(folder_.Path(), {Kind::Lp, ""});
  EXPECT_EQ(printer.Write("page\r\n\f"),
            "Printer not ready (lp: not found on the PATH) - page saved in LPT1.PRN");
  EXPECT_EQ(folder_.Read("LPT1.PRN").value_or(""), "page\r\n\f");
}

TEST_F(PrinterTest, AnLpThatFailsLeavesThePageInLpt1Prn) {
  FakeLp(1);
  platform::Printer printer(folder_.Path());
  EXPECT_EQ(printer.Write("page\r\n\f"),
            "Printer not ready (lp: exit status 1) - page saved in LPT1.PRN");
  EXPECT_EQ(folder_.Read("LPT1.PRN").value_or(""), "page\r\n\f");  // the raw bytes
}

TEST_F(PrinterTest, WithoutLpPagesGoToLpt1Prn) {
  folder_.Write("LPT1.PRN", "old\f");
  platform::Printer printer(folder_.Path());
  EXPECT_EQ(printer.Write("new \xB0\r\n\f"), std::nullopt);
  EXPECT_EQ(printer.Write("tail"), std::nullopt);
  EXPECT_EQ(folder_.Read("LPT1.PRN").value_or(""), "old\fnew \xB0\r\n\f");
  EXPECT_EQ(printer.Finish(), std::nullopt);
  EXPECT_EQ(folder_.Read("LPT1.PRN").value_or(""), "old\fnew \xB0\r\n\ftail");
}

TEST_F(PrinterTest, TheDestructorSendsWhatIsLeft) {
  { platform::Printer(folder_.Path()).Write("unfinished"); }
  EXPECT_EQ(folder_.Read("LPT1.PRN").value_or(""), "unfinished");
}

}  // namespace

// A printer pipe is never waited for blindly.
TEST_F(PrinterTest, APipeThatNobodyReadsCostsOneNotice) {
  ASSERT_EQ(::mkfifo(folder_.File("lpt").c_str(), 0644), 0);
  platform::Printer printer(folder_.Path(),
                            {settings::PrinterChoice::Kind::Path, folder_.File("lpt")});
  EXPECT_EQ(printer.Write("page\f"), "Printer not ready (" + folder_.File("lpt") +
                                         ": no program reads from the pipe) - page saved in "
                                         "LPT1.PRN");
  EXPECT_EQ(folder_.Read("LPT1.PRN"), "page\f");
}

TEST_F(PrinterTest, APipeThatTakesNothingFailsAfterTheLimitAndAGoneReaderIsNoSignal) {
  ASSERT_EQ(::mkfifo(folder_.File("lpt").c_str(), 0644), 0);
  int reader = ::open(folder_.File("lpt").c_str(), O_RDONLY | O_NONBLOCK);  // never reads
  ASSERT_GE(reader, 0);
  const std::string page(1 << 20, 'x');  // more than the pipe holds
  EXPECT_EQ(
      platform::AppendToFile(folder_.File("lpt"), page, nullptr, std::chrono::milliseconds(100)),
      "took nothing for 0 s");
  ::close(reader);
  // The reader has gone: EPIPE, and the program lives on.
  reader = ::open(folder_.File("lpt").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  // Closed once the writer has filled the pipe, so that the write is under
  // way whatever the machine's load.
  std::thread closer([reader] {
    const int capacity = ::fcntl(reader, F_GETPIPE_SZ);
    support::PollUntil(
        [&] {
          int queued = 0;
          return ::ioctl(reader, FIONREAD, &queued) == 0 && queued >= capacity;
        },
        std::chrono::seconds(10));
    ::close(reader);
  });
  EXPECT_EQ(platform::AppendToFile(folder_.File("lpt"), page), "Broken pipe");
  closer.join();
}
