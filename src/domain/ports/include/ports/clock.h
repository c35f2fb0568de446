// The system clock, as the program reaches it.
// Failures of a real device or file are thrown as std::system_error whose
// message names the file or device. The real implementations live in the
// platform library; tests use fakes.
#pragma once

namespace ports {

struct LocalTime {
  int Year = 2000;  // four digits
  int Month = 1;    // 1..12
  int Day = 1;      // 1..31
  int Hour = 0;     // 0..23
  int Minute = 0;
  int Second = 0;
};

class ClockPort {
 public:
  virtual ~ClockPort() = default;
  virtual LocalTime Now() = 0;  // local time, TZ respected
};

}  // namespace ports
