/*
 * Fills a date stamp from the clock, as zero-padded text except for the month, which is kept as a
 * number.
 */
#include <cstdio>
#include <string>

#include "results/results.h"

namespace results {
namespace {

std::string Digits(int value, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, value);
  return buf;
}

}  // namespace

void TakeDateStamp(console::ClockPort& clock, state::DateStamp& stamp) {
  // Read once, so that all pieces belong to the same moment.
  const console::LocalTime now = clock.Now();
  stamp.Hour = Digits(now.Hour, 2);
  stamp.Minute = Digits(now.Minute, 2);
  stamp.Second = Digits(now.Second, 2);
  stamp.Month = static_cast<float>(now.Month);
  stamp.Day = Digits(now.Day, 2);
  stamp.Year = Digits(now.Year, 4);
}

}  // namespace results
