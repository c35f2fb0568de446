// Times in the trail files: ISO 8601 local time with its offset from UTC,
// "2025-03-07T14:05:09+01:00", so that a line reads the same in any zone.
#pragma once

#include <ctime>
#include <functional>
#include <string>

namespace trail {

// The time text of a broken-down local time (its tm_gmtoff is the offset).
std::string IsoLocalTime(const std::tm& local);

// The local time now (TZ respected), as IsoLocalTime gives it.
std::string IsoLocalNow();

// Where a writer takes its time texts from (tests hand in a fixed one).
using NowText = std::function<std::string()>;

}  // namespace trail
