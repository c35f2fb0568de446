// The instrument's line settings: what the port applies is what it checks,
// and a line with any one setting off is not the instrument's.
#include "ports/serial_settings.h"

#include <gtest/gtest.h>
#include <termios.h>

#include <chrono>
#include <functional>

namespace ports {
namespace {

struct termios Applied() {
  struct termios t {};
  EXPECT_TRUE(ApplySettings(kInstrumentLine, t));
  return t;
}

TEST(SerialSettings, TheInstrumentsLine) {
  EXPECT_EQ(kInstrumentLine.Describe(), "9600 baud 8N1");
  EXPECT_EQ(kInstrumentLine.BitsPerCharacter(), 10);
  EXPECT_EQ(kInstrumentLine.CharacterTime(), std::chrono::nanoseconds(1'041'667));
  EXPECT_TRUE(HasSettings(kInstrumentLine, Applied()));
}

TEST(SerialSettings, ALineWithOneSettingOffIsNotTheInstruments) {
  const struct {
    const char* what;
    std::function<void(struct termios&)> change;
  } cases[] = {
      {"19200 baud in", [](struct termios& t) { ::cfsetispeed(&t, B19200); }},
      {"19200 baud out", [](struct termios& t) { ::cfsetospeed(&t, B19200); }},
      {"7 data bits", [](struct termios& t) { t.c_cflag = (t.c_cflag & ~CSIZE) | CS7; }},
      {"parity", [](struct termios& t) { t.c_cflag |= PARENB; }},
      {"two stop bits", [](struct termios& t) { t.c_cflag |= CSTOPB; }},
      {"RTS/CTS", [](struct termios& t) { t.c_cflag |= CRTSCTS; }},
      {"XON/XOFF", [](struct termios& t) { t.c_iflag |= IXON; }},
      {"receiver off", [](struct termios& t) { t.c_cflag &= ~static_cast<tcflag_t>(CREAD); }},
      {"modem lines watched",
       [](struct termios& t) { t.c_cflag &= ~static_cast<tcflag_t>(CLOCAL); }},
      {"line editing", [](struct termios& t) { t.c_lflag |= ICANON; }},
      {"echo", [](struct termios& t) { t.c_lflag |= ECHO; }},
      {"a read time-out", [](struct termios& t) { t.c_cc[VTIME] = 5; }},
  };
  for (const auto& c : cases) {
    struct termios t = Applied();
    c.change(t);
    EXPECT_FALSE(HasSettings(kInstrumentLine, t)) << c.what;
  }
}

}  // namespace
}  // namespace ports
