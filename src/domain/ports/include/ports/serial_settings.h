// How the instrument's serial line is set: speed, framing and flow control,
// written once for the port (which applies and checks them) and for the
// instrument stand-in (which paces its characters by them). Header only, so
// that a tool can use it without linking the platform library; the one
// header of this library that names termios.
#pragma once

#include <termios.h>

#include <chrono>
#include <string>

namespace ports {

struct SerialSettings {
  int Baud;           // bits per second, both ways
  speed_t Speed;      // the same as a termios speed
  int DataBits;       // 5 to 8
  bool Parity;        // false: no parity bit
  int StopBits;       // 1 or 2
  bool HardwareFlow;  // RTS/CTS
  bool SoftwareFlow;  // XON/XOFF

  // Bits on the wire per character: the start bit, data, parity, stop bits.
  constexpr int BitsPerCharacter() const { return 1 + DataBits + (Parity ? 1 : 0) + StopBits; }

  // To the nearest nanosecond.
  constexpr std::chrono::nanoseconds CharacterTime() const {
    return std::chrono::nanoseconds((1'000'000'000LL * BitsPerCharacter() + Baud / 2) / Baud);
  }

  // "9600 baud 8N1", with " RTS/CTS" or " XON/XOFF" for flow control.
  std::string Describe() const {
    std::string text = std::to_string(Baud) + " baud " + std::to_string(DataBits) +
                       (Parity ? "E" : "N") + std::to_string(StopBits);
    if (HardwareFlow) text += " RTS/CTS";
    if (SoftwareFlow) text += " XON/XOFF";
    return text;
  }
};

// The Multisizer's line: 9600 baud, 8 data bits, no parity, one stop bit,
// no flow control.
inline constexpr SerialSettings kInstrumentLine{9600, B9600, 8, false, 1, false, false};

inline tcflag_t CharacterSize(int data_bits) {
  switch (data_bits) {
    case 5:
      return CS5;
    case 6:
      return CS6;
    case 7:
      return CS7;
    default:
      return CS8;
  }
}

// Raw mode with the settings: no echo, no signals, no line editing, no
// translation; VMIN 1, VTIME 0 (a read waits for one byte, no time-out);
// the receiver on and the modem-status lines ignored (CLOCAL). False when
// the speed is not one termios knows.
inline bool ApplySettings(const SerialSettings& s, struct termios& t) {
  ::cfmakeraw(&t);
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | ISTRIP | PARMRK);
  if (s.SoftwareFlow) t.c_iflag |= IXON | IXOFF;
  t.c_iflag |= IGNBRK;
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  t.c_cflag |= CharacterSize(s.DataBits) | CREAD | CLOCAL;
  if (s.Parity) t.c_cflag |= PARENB;
  if (s.StopBits == 2) t.c_cflag |= CSTOPB;
  if (s.HardwareFlow) t.c_cflag |= CRTSCTS;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return ::cfsetispeed(&t, s.Speed) == 0 && ::cfsetospeed(&t, s.Speed) == 0;
}

// Whether a line read back has the settings (tcsetattr succeeds when any
// one change took, so the port checks what the driver kept).
inline bool HasSettings(const SerialSettings& s, const struct termios& t) {
  const tcflag_t framing = CharacterSize(s.DataBits) | (s.Parity ? PARENB : 0) |
                           (s.StopBits == 2 ? CSTOPB : 0) | (s.HardwareFlow ? CRTSCTS : 0);
  const tcflag_t soft = s.SoftwareFlow ? (IXON | IXOFF) : 0;
  return (t.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS)) == framing &&
         (t.c_cflag & (CREAD | CLOCAL)) == (CREAD | CLOCAL) &&
         (t.c_iflag & (IXON | IXOFF)) == soft && (t.c_lflag & (ICANON | ECHO | ISIG)) == 0 &&
         t.c_cc[VMIN] == 1 && t.c_cc[VTIME] == 0 && ::cfgetispeed(&t) == s.Speed &&
         ::cfgetospeed(&t) == s.Speed;
}

}  // namespace ports
