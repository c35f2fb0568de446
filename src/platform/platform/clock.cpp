#include <time.h>

#include "platform/platform.h"

namespace platform {

console::LocalTime SystemClock::Now() {
  time_t now = ::time(nullptr);
  struct tm local {};
  ::localtime_r(&now, &local);  // reads TZ
  console::LocalTime t;
  t.Year = local.tm_year + 1900;
  t.Month = local.tm_mon + 1;
  t.Day = local.tm_mday;
  t.Hour = local.tm_hour;
  t.Minute = local.tm_min;
  t.Second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second shows as :59
  return t;
}

}  // namespace platform
