// The key=value lines: how values are written, that any bytes come back
// as they went in, and that no value can break a line.
#include "trail/line_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using trail::FormatLine;
using trail::Line;
using trail::ParseLine;
using trail::QuoteValue;

constexpr const char* kTime = "2025-03-07T14:05:09+01:00";

TEST(QuoteValue, WritesEachValueAsExpected) {
  struct Case {
    std::string value;
    std::string written;
  } cases[] = {
      {"COM1", "COM1"},
      {"/dev/ttyS0", "/dev/ttyS0"},
      {"2025-03-07T14:05:09+01:00", "2025-03-07T14:05:09+01:00"},
      {"", "\"\""},
      {"9600 8N1", "\"9600 8N1\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\b", "\"a\\\\b\""},
      {"a\nb\rc\td", "\"a\\nb\\rc\\td\""},
      {std::string("\x01\x1b[2J\x7f", 6), "\"\\x01\\x1B[2J\\x7F\""},
      {"\xff\xfe", "\"\\xFF\\xFE\""},
      {"\xc3\xa9t\xc3\xa9 \xce\xbcm", "\"\xc3\xa9t\xc3\xa9 \xce\xbcm\""},  // été µm as they are
      {"a\xe2\x80\xa8z", "\"a\\u2028z\""},                                 // line separator
      {"\xe2\x80\xae"
       "abc",
       "\"\\u202Eabc\""},                       // right-to-left override
      {"a\xd8\x9cz", "\"a\\u061Cz\""},          // Arabic letter mark
      {"a\xe2\x81\xa9z", "\"a\\u2069z\""},      // pop directional isolate
      {"\xc2\x85", "\"\\u0085\""},              // next line (C1)
      {"\xed\xa0\x80", "\"\\xED\\xA0\\x80\""},  // a surrogate is not UTF-8
      {"\xc0\xaf", "\"\\xC0\\xAF\""},           // nor an overlong form
      {"\xe2\x82", "\"\\xE2\\x82\""},           // nor a cut sequence
      {std::string("a\0b", 3), "\"a\\x00b\""},
  };
  for (const Case& c : cases) EXPECT_EQ(QuoteValue(c.value), c.written) << c.value;
}

TEST(LineFormat, EveryByteComesBackAndNoneBreaksTheLine) {
  Line line{kTime, "record-received", {}};
  for (int b = 0; b < 256; ++b) {
    const std::string value = "x" + std::string(1, static_cast<char>(b)) + "y";
    line.Fields = {{"k", value}, {"next", "1"}};
    const std::string text = FormatLine(line);
    for (unsigned char c : text) EXPECT_TRUE(c >= 0x20 && c != 0x7F) << "byte " << b;
    const trail::ParsedLine back = ParseLine(text);
    ASSERT_EQ(back.Error, "") << text;
    EXPECT_EQ(back.Value.Time, kTime);
    EXPECT_EQ(back.Value.Event, "record-received");
    ASSERT_EQ(back.Value.Fields.size(), 2u);
    EXPECT_EQ(back.Value.Fields[0].Value, value) << "byte " << b;
    EXPECT_EQ(back.Value.Fields[1].Value, "1");
  }
}

TEST(LineFormat, WholeLineReadsBack) {
  const Line line{kTime, "sample-saved", {{"archive", "12"}, {"lab", "AB 12"}, {"empty", ""}}};
  const std::string text = FormatLine(line);
  EXPECT_EQ(text, std::string(kTime) + " sample-saved archive=12 lab=\"AB 12\" empty=\"\"");
  const trail::ParsedLine back = ParseLine(text);
  ASSERT_EQ(back.Error, "");
  ASSERT_NE(back.Value.Find("lab"), nullptr);
  EXPECT_EQ(*back.Value.Find("lab"), "AB 12");
  EXPECT_EQ(*back.Value.Find("empty"), "");
  EXPECT_EQ(back.Value.Find("missing"), nullptr);
}

TEST(LineFormat, RefusesNamesTheFormatCannotCarry) {
  EXPECT_THROW(FormatLine({"yesterday", "run-start", {}}), std::invalid_argument);
  EXPECT_THROW(FormatLine({kTime, "Run Start", {}}), std::invalid_argument);
  EXPECT_THROW(FormatLine({kTime, "run-start", {{"a b", "1"}}}), std::invalid_argument);
  EXPECT_THROW(FormatLine({kTime, "run-start", {{"", "1"}}}), std::invalid_argument);
}

TEST(ParseLine, NamesWhatIsWrong) {
  const std::string t = kTime;
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "no time at the start of the line"},
      {"2025-03-07 14:05:09 run-start", "no time at the start of the line"},
      {t, "no event after the time"},
      {t + " ", "no event after the time"},
      {t + " Run", "no event name after the time"},
      {t + " run-start  a=1", "a space out of place"},
      {t + " run-start a=1 ", "a space out of place"},
      {t + " run-start a", "a field without \"=\""},
      {t + " run-start A=1", "a field name that is not one: \"A\""},
      {t + " run-start a=x\"y", "a value that needs quotes in field a"},
      {t + " run-start a=\"open", "quotes that are not closed in field a"},
      {t + " run-start a=\"x\"y", "text after closing quotes in field a"},
      {t + " run-start a=\"\\q\"", "an unknown escape in field a"},
      {t + " run-start a=\"\\x4\"", "a bad \\x or \\u escape in field a"},
      {t + " run-start a=\"\\", "a lone backslash in field a"},
      {t + " run-start a=\"\t\"", "a control character in field a"},
      {t + " run-start a=\"\xff\"", "a byte that is not UTF-8 in field a"},
      {t + " run-start a=\"\xe2\x80\xa8\"", "an unescaped line or direction mark in field a"},
      {t + " run-start a=\"\xd8\x9c\"", "an unescaped line or direction mark in field a"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseLine(c.text).Error, c.error) << c.text;
}

}  // namespace
