// The date and time stamp from the local clock.
#include <gtest/gtest.h>

#include "results/results.h"
#include "support/fakes.h"

namespace {

TEST(TakeDateStamp, PiecesFromTheClock) {
  struct Case {
    console::LocalTime now;
    state::DateStamp want;
  };
  const Case cases[] = {
      {{2001, 3, 7, 14, 5, 9}, {"14", "05", "09", 3.0f, "07", "2001"}},
      {{1999, 12, 31, 23, 59, 59}, {"23", "59", "59", 12.0f, "31", "1999"}},
      {{2024, 1, 1, 9, 5, 3}, {"09", "05", "03", 1.0f, "01", "2024"}},
      {{2000, 10, 10, 0, 0, 0}, {"00", "00", "00", 10.0f, "10", "2000"}},
  };
  for (const Case& c : cases) {
    support::FakeClock clock;
    clock.now = c.now;
    state::DateStamp got{"xx", "xx", "xx", 0.0f, "xx", "xxxx"};
    results::TakeDateStamp(clock, got);
    EXPECT_EQ(got.Hour, c.want.Hour);
    EXPECT_EQ(got.Minute, c.want.Minute);
    EXPECT_EQ(got.Second, c.want.Second);
    EXPECT_EQ(got.Month, c.want.Month);
    EXPECT_EQ(got.Day, c.want.Day);
    EXPECT_EQ(got.Year, c.want.Year);
  }
}

}  // namespace
