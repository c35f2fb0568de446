// The Gregorian calendar, as dates are checked wherever they are read.
#pragma once

namespace text {

// The days of `month` (1..12) in `year`.
int DaysInMonth(int year, int month);

// True when `day` of `month` in `year` is a date: month 1..12, day 1..the
// month's last.
bool IsCalendarDate(int year, int month, int day);

}  // namespace text
