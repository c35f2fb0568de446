// Reading numbers out of texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "text/text_rules.h"

namespace text {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct ReadCase {
  std::string text;
  double value;
};

void ExpectAll(const ReadCase* begin, const ReadCase* end) {
  for (const ReadCase* c = begin; c != end; ++c) {
    const double got = TextToNumber(c->text);
    EXPECT_EQ(got, c->value) << '"' << c->text.substr(0, 60) << '"';
    EXPECT_FALSE(std::signbit(got) && got == 0) << '"' << c->text.substr(0, 60) << '"';
  }
}

TEST(TextToNumberTest, DecimalNumbers) {
  const ReadCase cases[] = {
      {" 3 0", 30},
      {"2 0 0", 200},
      {"\t-\n1\r2", -12},
      {"30abc", 30},
      {"12X", 12},
      {"12/05", 12},
      {"1.2.3", 1.2},
      {".5", 0.5},
      {"5.", 5},
      {"-.5", -0.5},
      {"-7", -7},
      {"+5", 5},
      {"- 7", -7},
      {"000123", 123},
      {"0.1", 0.1},
      {" 200 ", 200},
      {" 1.234568E+07", 12345680},
      {"-.05", -0.05},
  };
  ExpectAll(std::begin(cases), std::end(cases));
}

TEST(TextToNumberTest, NotANumberGivesZero) {
  const ReadCase cases[] = {
      {"", 0},
      {"abc", 0},
      {" Not Set", 0},
      {"-", 0},
      {"+", 0},
      {".", 0},
      {"+.", 0},
      {"E5", 0},
      {".E5", 0},
      {"0", 0},
      {"-0", 0},
      {"-0.0E5", 0},
      {"  ", 0},
      {"--5", 0},
      {"-&H1F", 0},
      {"#5", 0},
      {"\0"
       "5",
       0},
  };
  ExpectAll(std::begin(cases), std::end(cases));
}

TEST(TextToNumberTest, Exponents) {
  const ReadCase cases[] = {
      {"1E2", 100},
      {"1e-2", 0.01},
      {"1D3", 1000},
      {"1d+2", 100},
      {"2.5E-3", 0.0025},
      {"1 E 2", 100},
      {"1E2.5", 100},
      // A letter without digits ends the number before it.
      {"1E", 1},
      {"1E+", 1},
      {"1Ex", 1},
      {"1D-", 1},
      {"7 e", 7},
      // Beyond the range of double precision: infinity, or zero below it.
      {"1E999", kInf},
      {"-1E999", -kInf},
      {"1E99999999999999999999999", kInf},
      {"1E-999", 0},
      {"-1E-999", 0},
      {"1.7976931348623157E308", std::numeric_limits<double>::max()},
      {"1.7976931348623159E308", kInf},
      {"4.9E-324", std::numeric_limits<double>::denorm_min()},
  };
  ExpectAll(std::begin(cases), std::end(cases));
}

TEST(TextToNumberTest, HexAndOctal) {
  const ReadCase cases[] = {
      {"&H1F", 31},
      {"&h1f", 31},
      {" & H 1 F", 31},
      {"&HFFFF", 65535},  // no sign: the integer the digits denote
      {"&O17", 15},
      {"&o17", 15},
      {"&17", 15},
      {"&18", 1},  // 8 is not an octal digit
      {"&H1G", 1},
      {"&H", 0},
      {"&", 0},
      {"&9", 0},
      {"&H" + std::string(40, '0') + "10", 16},
      {"&H1" + std::string(40, '0'), std::ldexp(1.0, 160)},
      {"&O1" + std::string(100, '0'), std::ldexp(1.0, 300)},
      {"&H" + std::string(300, 'F'), kInf},
      // 2^53 + 1 is a tie between two doubles and goes to the even one ...
      {"&H20000000000001", 9007199254740992.0},
      // ... unless a bit far behind says it lies above the tie.
      {"&H20000000000001" + std::string(60, '0') + "1", std::ldexp(9007199254740994.0, 244)},
  };
  ExpectAll(std::begin(cases), std::end(cases));
}

TEST(TextToNumberTest, CorrectlyRounded) {
  const ReadCase cases[] = {
      {"12345678901234567890", 12345678901234567168.0},
      {"9007199254740993", 9007199254740992.0},  // a tie: to even
      {"9007199254740993.0000000001", 9007199254740994.0},
      // Half the smallest subnormal lies between these two.
      {"2.4703282292062327E-324", 0},
      {"2.4703282292062328E-324", std::numeric_limits<double>::denorm_min()},
      // The deciding digit far beyond the 800 kept ones.
      {"9007199254740993" + std::string(1000, '0') + "1E-1001", 9007199254740994.0},
      {"9007199254740993." + std::string(1000, '0') + "1", 9007199254740994.0},
      {"1" + std::string(1000, '0') + "E-1000", 1},
      {"0." + std::string(1000, '0') + "1E1001", 1},
      {"1" + std::string(100000, '0'), kInf},
      {"0." + std::string(100000, '0') + "1", 0},
      {std::string(100000, ' ') + "42", 42},
      {std::string(100000, '9'), kInf},
  };
  ExpectAll(std::begin(cases), std::end(cases));
}

// Whatever the text, a number comes back, never a NaN.
TEST(TextToNumberTest, AnyTextGivesANumber) {
  const std::string alphabet = "0123456789+-.eEdDhHoO& \t\n\rx\0\xff";
  std::mt19937 random(12345);
  for (int i = 0; i < 20000; ++i) {
    std::string text(random() % 40, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    EXPECT_FALSE(std::isnan(TextToNumber(text))) << '"' << text << '"';
  }
}

// Short decimals, read with and without the C library, come out the same:
// up to 17 digits with the point anywhere and exponents around the edges
// of the exact powers of ten (10^22), where the short path hands over.
TEST(TextToNumberTest, ShortDecimalsAreCorrectlyRounded) {
  std::mt19937_64 random(424242);
  for (int i = 0; i < 200000; ++i) {
    const int count = 1 + static_cast<int>(random() % 17);
    std::string digits;
    for (int k = 0; k < count; ++k) digits += static_cast<char>('0' + random() % 10);
    const auto point = static_cast<std::size_t>(random() % (digits.size() + 1));
    const int exponent = static_cast<int>(random() % 61) - 30;
    const std::string text =
        digits.substr(0, point) + "." + digits.substr(point) + "E" + std::to_string(exponent);
    ASSERT_EQ(TextToNumber(text), std::strtod(text.c_str(), nullptr)) << text;
  }
  const char* edges[] = {"999999999999999",
                         "9999999999999999",
                         "1E22",
                         "1E23",
                         "123456789012345E22",
                         "123456789012345E-22",
                         "1E-22",
                         "1E-23",
                         "9007199254740993",
                         ".1",
                         "175.3",
                         "3252"};
  for (const char* text : edges) EXPECT_EQ(TextToNumber(text), std::strtod(text, nullptr)) << text;
}

}  // namespace
}  // namespace text
