// The instrument stand-in, seen from the program's side of the line: what
// it sends arrives unchanged, one transfer per open, and it always ends by
// itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "acquisition/acquire.h"
#include "platform/platform.h"
#include "standin_process.h"
#include "state/run_state.h"
#include "support/fakes.h"
#include "support/tmux_session.h"

namespace {

using namespace std::chrono_literals;

constexpr char kStx = 2;
constexpr char kCtrlZ = 26;

// Every byte value, the line's control characters among them (XON, XOFF,
// Ctrl+C, CR, LF, CTRL-Z, 255), so that any cooking of the line shows.
std::string EveryByte() {
  std::string s(1, kStx);
  for (int round = 0; round < 2; ++round)
    for (int c = 0; c < 256; ++c) s += static_cast<char>(c);
  return s + "1.5\r\n2.5\r\n" + kCtrlZ;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

class StandinTest : public ::testing::Test {
 protected:
  std::string Log() const { return dir.Read("standin.log").value_or(""); }

  // Opens the line as the program does (COM1 through the link) and takes
  // `count` characters; closing it sends the CTRL-Z.
  std::string TakeThroughProgramPort(const std::string& link, std::size_t count) {
    platform::SerialPorts ports(brk, {.Com1 = link});
    auto line = ports.Open(1);
    std::string got;
    while (got.size() < count) {
      got += static_cast<char>(line->Take());
      dog.Progress();
    }
    return got;
  }

  support::TempDir dir;
  platform::BreakSignal brk;
  soak::Watchdog dog{30s};
};

struct Delivery {
  const char* name;
  bool fast;
  int noise;
};

// Test names show the case's name, not its bytes.
void PrintTo(const Delivery& d, std::ostream* os) { *os << d.name; }

class DeliveryTest : public StandinTest, public ::testing::WithParamInterface<Delivery> {};

TEST_P(DeliveryTest, TheFileArrivesUnchangedAfterTheNoise) {
  const Delivery d = GetParam();
  const std::string file = EveryByte();
  dir.Write("rec.dat", file);
  const std::string link = dir.File("ms2");
  std::vector<std::string> args = {
      "--link", link, "--verbose", "--noise", std::to_string(d.noise), "--timeout", "120"};
  if (d.fast) args.push_back("--fast");
  args.push_back(dir.File("rec.dat"));
  soak::Standin standin(args, dir.File("standin.log"));
  ASSERT_FALSE(standin.SlavePath().empty()) << Log();
  ASSERT_TRUE(Exists(link));

  const std::string got = TakeThroughProgramPort(link, d.noise + file.size());
  const std::string noise = got.substr(0, d.noise);
  EXPECT_EQ(noise.find(kStx), std::string::npos);
  EXPECT_EQ(noise.find(kCtrlZ), std::string::npos);
  EXPECT_EQ(got.substr(d.noise), file);

  EXPECT_EQ(standin.WaitExit(), 0) << Log();
  EXPECT_NE(Log().find("1 of 1 transfers played, 1 CTRL-Z received"), std::string::npos) << Log();
  EXPECT_FALSE(Exists(link)) << "the link outlived the stand-in";
  EXPECT_FALSE(dog.Fired());
}

INSTANTIATE_TEST_SUITE_P(Speeds, DeliveryTest,
                         ::testing::Values(Delivery{"Paced", false, 0},
                                           Delivery{"PacedWithNoise", false, 37},
                                           Delivery{"Fast", true, 0},
                                           Delivery{"FastWithNoise", true, 150}),
                         [](const auto& p) { return std::string(p.param.name); });

// Each open of the line asks for the next file; nothing of one transfer
// spills into the next.
TEST_F(StandinTest, EachOpenGetsTheNextFile) {
  dir.Write("a.dat",
            "\x02"
            "first;record\x1a");
  dir.Write("b.dat",
            "\x02"
            "second;one;\r\n\x1a");
  const std::string link = dir.File("ms2");
  soak::Standin standin({"--link", link, "--fast", "--verbose", "--timeout", "120",
                         dir.File("a.dat"), dir.File("b.dat")},
                        dir.File("standin.log"));
  ASSERT_FALSE(standin.SlavePath().empty()) << Log();
  EXPECT_EQ(TakeThroughProgramPort(link, 14),
            "\x02"
            "first;record\x1a");
  EXPECT_EQ(TakeThroughProgramPort(link, 15),
            "\x02"
            "second;one;\r\n\x1a");
  EXPECT_EQ(standin.WaitExit(), 0) << Log();
  EXPECT_NE(Log().find("2 of 2 transfers played, 2 CTRL-Z received"), std::string::npos) << Log();
}

// With --wait the transfer starts after the delay, for readers that do not
// flush their input on opening; the stand-in ends once all was taken.
TEST_F(StandinTest, WithWaitAPlainReaderGetsTheFile) {
  const std::string text = "0123456789 plain text, the same cooked or raw";
  dir.Write("t.dat", text);
  soak::Standin standin({"--wait", "100", "--timeout", "120", dir.File("t.dat")},
                        dir.File("standin.log"));
  ASSERT_FALSE(standin.SlavePath().empty()) << Log();
  const int fd = ::open(standin.SlavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  struct termios t {};
  ::tcgetattr(fd, &t);
  ::cfmakeraw(&t);
  ::tcsetattr(fd, TCSANOW, &t);
  std::string got;
  const auto end = std::chrono::steady_clock::now() + 20s;
  while (got.size() < text.size() && std::chrono::steady_clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 1000) <= 0) continue;
    char buf[256];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) got.append(buf, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(got, text);
  EXPECT_EQ(standin.WaitExit(), 0) << Log();
  ::close(fd);
}

struct Ending {
  const char* name;
  std::vector<std::string> options;
  int signal;  // sent once the line is up; 0 none
  int status;
  const char* logged;
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

class EndingTest : public StandinTest, public ::testing::WithParamInterface<Ending> {};

// Nobody opens the line: the stand-in still ends, and tidies up.
TEST_P(EndingTest, TheStandinEndsByItself) {
  const Ending e = GetParam();
  dir.Write("rec.dat", EveryByte());
  const std::string link = dir.File("ms2");
  std::vector<std::string> args = {"--link", link};
  args.insert(args.end(), e.options.begin(), e.options.end());
  args.push_back(dir.File("rec.dat"));
  soak::Standin standin(args, dir.File("standin.log"));
  ASSERT_FALSE(standin.SlavePath().empty()) << Log();
  if (e.signal != 0) standin.Signal(e.signal);
  EXPECT_EQ(standin.WaitExit(60s), e.status) << Log();
  EXPECT_NE(Log().find(e.logged), std::string::npos) << Log();
  EXPECT_FALSE(Exists(link));
}

INSTANTIATE_TEST_SUITE_P(
    Limits, EndingTest,
    ::testing::Values(Ending{"Timeout", {"--timeout", "1"}, 0, 2, "timeout"},
                      Ending{"Idle", {"--idle", "1"}, 0, 2, "idle limit"},
                      Ending{"Term", {"--timeout", "120"}, SIGTERM, 2, "ended by a signal"},
                      Ending{"Hangup", {"--timeout", "120"}, SIGHUP, 2, "ended by a signal"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(StandinTest, AMissingFileIsNamed) {
  soak::Standin standin({dir.File("none.dat")}, dir.File("standin.log"));
  EXPECT_EQ(standin.SlavePath(), "");
  EXPECT_EQ(standin.WaitExit(), 1);
  EXPECT_NE(Log().find("none.dat: No such file or directory"), std::string::npos) << Log();
}

TEST_F(StandinTest, ARegularFileIsNeverReplacedByTheLink) {
  dir.Write("rec.dat", EveryByte());
  dir.Write("keep", "data");
  soak::Standin standin({"--link", dir.File("keep"), dir.File("rec.dat")}, dir.File("standin.log"));
  EXPECT_EQ(standin.WaitExit(), 1);
  EXPECT_EQ(dir.Read("keep"), "data");
  EXPECT_NE(Log().find("not a symbolic link"), std::string::npos) << Log();
}

// Half a record, then silence: after 10 s the program calls the transfer
// failed and asks again; the next transfer, a whole record, is taken.
TEST_F(StandinTest, AStalledTransferIsRetriedAfterTenSeconds) {
  std::string whole(1, kStx);
  for (int n = 1; n <= 338; ++n) whole += std::to_string(n) + "\r\n";
  whole += kCtrlZ;
  dir.Write("half.dat", whole.substr(0, whole.size() / 2));
  dir.Write("whole.dat", whole);
  soak::Standin standin(
      {"--fast", "--verbose", "--timeout", "120", dir.File("half.dat"), dir.File("whole.dat")},
      dir.File("standin.log"));
  ASSERT_FALSE(standin.SlavePath().empty()) << Log();
  platform::SerialPorts ports(brk, {.Com1 = standin.SlavePath()});
  platform::Files files{"/nonexistent-granulog-folder"};
  support::TestConsole tc;
  state::RunState run;
  run.Options.DataSource = 1;
  const auto started = std::chrono::steady_clock::now();
  // The fake keyboard's pauses take no time; the line's silence is real.
  EXPECT_EQ(acquisition::AcquireRecord(tc.con, ports, files, run, [] {}),
            acquisition::Acquired::Record);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const std::string screen = tc.Rows(1, 25);
  EXPECT_NE(screen.find(" Transfer stalled after "), std::string::npos) << screen;
  EXPECT_NE(screen.find(" of 338 values - no data for 10 s.\n\nAn error occured in the data "
                        "transfer.\nAttempting retry now."),
            std::string::npos)
      << screen;
  EXPECT_GE(seconds, 10.0);
  EXPECT_LT(seconds, 30.0);
  for (int n = 1; n <= 338; ++n) ASSERT_EQ(run.MsRaw[n], static_cast<float>(n)) << n;
  EXPECT_EQ(standin.WaitExit(), 0) << Log();
}

}  // namespace
