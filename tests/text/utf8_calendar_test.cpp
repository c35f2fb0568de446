// Reading UTF-8 one character at a time, and the calendar's dates: the one
// decoder of the screen text, the trail's lines and the keyboard, and the
// one check of the archive's, the headers' and the tools' dates.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "text/calendar.h"
#include "text/utf8.h"

namespace {

TEST(DecodeUtf8, TakesOnlyWellFormedShortestSequences) {
  struct Case {
    std::string bytes;
    std::optional<char32_t> code_point;  // nullopt: refused
    std::size_t length = 0;
  };
  const std::vector<Case> cases = {
      {"A", U'A', 1},
      {std::string(1, '\0'), U'\0', 1},
      {"\xC2\xB5m", U'\u00B5', 2},     // the first of a longer text
      {"\xE2\x82\xAC", U'\u20AC', 3},  // euro sign
      {"\xF0\x9F\x8C\x8A", U'\U0001F30A', 4},
      {"\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
      {"", std::nullopt},
      {"\x80", std::nullopt},              // a continuation byte first
      {"\xC0\x80", std::nullopt},          // overlong
      {"\xC1\xBF", std::nullopt},          // overlong
      {"\xE0\x9F\xBF", std::nullopt},      // overlong
      {"\xF0\x8F\xBF\xBF", std::nullopt},  // overlong
      {"\xED\xA0\x80", std::nullopt},      // a surrogate
      {"\xF4\x90\x80\x80", std::nullopt},  // beyond U+10FFFF
      {"\xF5\x80\x80\x80", std::nullopt},  // no lead byte
      {"\xFF", std::nullopt},
      {"\xE2\x82", std::nullopt},      // cut off
      {"\xE2\x28\xA1", std::nullopt},  // broken off
  };
  for (const Case& c : cases) {
    const std::optional<text::Utf8Char> got = text::DecodeUtf8(c.bytes);
    ASSERT_EQ(got.has_value(), c.code_point.has_value()) << testing::PrintToString(c.bytes);
    if (!got) continue;
    EXPECT_EQ(got->CodePoint, *c.code_point) << testing::PrintToString(c.bytes);
    EXPECT_EQ(got->Length, c.length) << testing::PrintToString(c.bytes);
    EXPECT_EQ(text::Utf8Length(static_cast<std::uint8_t>(c.bytes[0])), c.length);
  }
  for (int b : {0x80, 0xBF, 0xC0, 0xC1, 0xF5, 0xFF})
    EXPECT_EQ(text::Utf8Length(static_cast<std::uint8_t>(b)), 0u) << b;
}

TEST(IsCalendarDate, KnowsTheMonthsAndTheLeapYears) {
  struct Case {
    int year, month, day;
    bool date;
  };
  for (const Case& c : std::vector<Case>{{2027, 1, 31, true},
                                         {2027, 4, 31, false},
                                         {2027, 2, 28, true},
                                         {2027, 2, 29, false},
                                         {2024, 2, 29, true},
                                         {1900, 2, 29, false},
                                         {2000, 2, 29, true},
                                         {2027, 12, 31, true},
                                         {2027, 0, 1, false},
                                         {2027, 13, 1, false},
                                         {2027, 6, 0, false}})
    EXPECT_EQ(text::IsCalendarDate(c.year, c.month, c.day), c.date)
        << c.year << "-" << c.month << "-" << c.day;
  EXPECT_EQ(text::DaysInMonth(2024, 2), 29);
  EXPECT_EQ(text::DaysInMonth(2027, 9), 30);
}

}  // namespace
