// The analysis date of the instrument's header (entry 1), as an ISO 8601
// calendar date when its text reads as one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace batch {

// The header's text holds three numbers joined by "/", month, day and
// year, each with its sign position ("11/ 24/ 98"). Blanks around each
// number are ignored. The month must be 1 to 12 and the day one of that
// month (29 February in leap years only). A year of four digits stands as
// it is; one of one or two digits is 1969 to 1999 for 69 to 99 and 2000 to
// 2068 for 0 to 68 (the instrument writes two digits). Anything else (other
// characters, a sign, a missing part, a year of three or five digits)
// reads as no date: nullopt.
std::optional<std::string> HeaderDateIso(std::string_view text);

}  // namespace batch
