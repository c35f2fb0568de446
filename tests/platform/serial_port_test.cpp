// The serial layer against a pseudo-terminal pair: the test plays the
// instrument on the master side, the program opens the slave.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "gtest/gtest.h"
#include "platform/platform.h"
#include "state/program_end.h"

namespace {

class SerialPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[256];
    ASSERT_EQ(::openpty(&master_, &slave_, name, nullptr, nullptr), 0);
    slave_path_ = name;
    ports_ = std::make_unique<platform::SerialPorts>(
        brk_, settings::SerialDevices{.Com1 = slave_path_, .Com2 = "/dev/no-such-granulog-port"});
  }
  void TearDown() override {
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
  }

  void Send(const std::string& bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // What the master has received, read until `count` bytes or a deadline.
  std::string Received(std::size_t count) {
    std::string got;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
      struct pollfd p {
        master_, POLLIN, 0
      };
      if (::poll(&p, 1, 100) <= 0) continue;
      char buffer[256];
      ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }

  platform::BreakSignal brk_;
  std::unique_ptr<platform::SerialPorts> ports_;
  int master_ = -1;
  int slave_ = -1;
  std::string slave_path_;
};

TEST_F(SerialPortTest, DeviceNamesComeFromTheSettings) {
  EXPECT_EQ(ports_->DeviceName(1), slave_path_);
  EXPECT_EQ(ports_->DeviceName(2), "/dev/no-such-granulog-port");
  const platform::SerialPorts defaults(brk_);
  EXPECT_EQ(defaults.DeviceName(1), "/dev/ttyS0");
  EXPECT_EQ(defaults.DeviceName(2), "/dev/ttyS1");
}

TEST_F(SerialPortTest, OpensRaw9600EightNoneOne) {
  auto line = ports_->Open(1);
  struct termios t {};
  ASSERT_EQ(::tcgetattr(slave_, &t), 0);
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(t.c_cflag & (CREAD | CLOCAL), static_cast<tcflag_t>(CREAD | CLOCAL));
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP), 0u);
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  EXPECT_EQ(t.c_cc[VMIN], 1);
  EXPECT_EQ(t.c_cc[VTIME], 0);
  EXPECT_EQ(::cfgetispeed(&t), static_cast<speed_t>(B9600));
  EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B9600));
}

TEST_F(SerialPortTest, TakesBytesInOrderAndEndsAtCtrlZ) {
  auto line = ports_->Open(1);
  std::string sent;
  for (int i = 0; i < 3000; ++i) sent += static_cast<char>(i % 256 == 26 ? 27 : i % 256);
  // Small chunks, all bytes (CR, LF, 255, 0) passed untouched.
  for (std::size_t at = 0; at < sent.size(); at += 7) Send(sent.substr(at, 7));
  std::string got;
  for (std::size_t i = 0; i < sent.size(); ++i) got += static_cast<char>(line->Take());
  EXPECT_EQ(got, sent);
  Send(
      "A\x1a"
      "B");
  EXPECT_FALSE(line->AtEnd());  // looks at "A" without taking it
  EXPECT_EQ(line->Take(), 'A');
  EXPECT_TRUE(line->AtEnd());  // takes the CTRL-Z
  EXPECT_TRUE(line->AtEnd());  // and stays at the end
  EXPECT_EQ(line->Take(), 'B');
  EXPECT_TRUE(line->AtEnd());
}

TEST_F(SerialPortTest, ClosingSendsOneCtrlZ) {
  ::close(slave_);  // so that the master reads EIO once the port is closed
  slave_ = -1;
  ports_->Open(1).reset();
  EXPECT_EQ(Received(2), "\x1a");  // just one: the master then reads EIO
}

TEST_F(SerialPortTest, OpenFailuresNameTheDevice) {
  try {
    ports_->Open(2);
    FAIL() << "opened";
  } catch (const std::system_error& error) {
    EXPECT_EQ(std::string(error.what()), "/dev/no-such-granulog-port: No such file or directory");
  }
  auto first = ports_->Open(1);
  try {
    ports_->Open(1);  // in use
    FAIL() << "opened twice";
  } catch (const std::system_error& error) {
    EXPECT_EQ(std::string(error.what()).rfind(slave_path_ + ": ", 0), 0u) << error.what();
  }
}

TEST_F(SerialPortTest, APortThatGoesAwayIsReportedWithItsName) {
  auto line = ports_->Open(1);
  Send("x");
  EXPECT_EQ(line->Take(), 'x');
  ::close(master_);  // the adaptor unplugged
  master_ = -1;
  try {
    line->Take();
    FAIL() << "took a byte";
  } catch (const std::system_error& error) {
    EXPECT_EQ(std::string(error.what()), slave_path_ + ": Input/output error");
  }
}

TEST_F(SerialPortTest, TheBreakKeyEndsAWaitForTheInstrument) {
  auto line = ports_->Open(1);
  std::thread presser([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::kill(::getpid(), SIGINT);
  });
  bool ended_by_break = false;
  try {
    line->Take();
  } catch (const state::ProgramEnd& end) {
    ended_by_break = end.IsBreak();
  }
  presser.join();
  EXPECT_TRUE(ended_by_break);
  EXPECT_TRUE(brk_.Pressed());
  EXPECT_THROW(brk_.ThrowIfPressed(), state::ProgramEnd);
}

}  // namespace

// The waits of the acquisition: a time limit once a transfer has begun, and
// the keyboard watched beside the line.
TEST(SerialLineWait, ReportsDataKeysAndTheTimeLimit) {
  int master = -1, slave = -1;
  char name[256];
  ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
  int keyboard[2];
  ASSERT_EQ(::pipe(keyboard), 0);
  platform::BreakSignal brk;
  platform::SerialPorts ports(brk, {.Com1 = name}, keyboard[0]);
  {
    auto line = ports.Open(1);
    EXPECT_EQ(line->Wait(std::chrono::milliseconds(50)), console::LineEvent::Timeout);
    ASSERT_EQ(::write(keyboard[1], "\x1b", 1), 1);
    EXPECT_EQ(line->Wait(std::nullopt), console::LineEvent::Key);
    char key = 0;
    ASSERT_EQ(::read(keyboard[0], &key, 1), 1);  // the terminal takes it

    ASSERT_EQ(::write(master, "xy", 2), 2);
    EXPECT_EQ(line->Wait(std::nullopt), console::LineEvent::Data);
    EXPECT_EQ(line->Take(), 'x');
    // A buffered character answers at once, keys or no keys.
    ASSERT_EQ(::write(keyboard[1], "k", 1), 1);
    EXPECT_EQ(line->Wait(std::chrono::milliseconds(0)), console::LineEvent::Data);
    EXPECT_EQ(line->Take(), 'y');
    // Take() itself waits for the line alone, whatever the keyboard holds.
    ASSERT_EQ(::write(master, "z", 1), 1);
    EXPECT_EQ(line->Take(), 'z');
    ASSERT_EQ(::read(keyboard[0], &key, 1), 1);

    // A keyboard that has hung up is no longer watched: no busy loop, the
    // time limit still holds.
    ::close(keyboard[1]);
    EXPECT_EQ(line->Wait(std::chrono::milliseconds(50)), console::LineEvent::Timeout);
  }
  ::close(keyboard[0]);
  ::close(master);
  ::close(slave);
}
