// Number texts, print forms, rounding to integers, upper case.
#include "text/text_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace text {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(NumberTextTest, SinglePrecision) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {200.0f, " 200"},
      {50.8f, " 50.8"},  // exact 50.79999923...: two roundings give 50.80000
      {0.5f, " .5"},
      {-0.05f, "-.05"},
      {0.0f, " 0"},
      {-0.0f, " 0"},  // not negative
      {-200.0f, "-200"},
      {2.0f / 3.0f, " .6666667"},
      {1.0f / 3.0f, " .3333333"},
      // The edges of plain notation.
      {1234567.0f, " 1234567"},
      {9999999.0f, " 9999999"},
      {10000000.0f, " 1E+07"},
      {12345678.0f, " 1.234568E+07"},
      {-12345678.0f, "-1.234568E+07"},
      {0.0000001f, " .0000001"},
      {0.000001f, " .000001"},  // exact 9.99999997e-07 rounds up to one digit
      {0.00000015f, " 1.5E-07"},
      {0.00000001f, " 1E-08"},  // exact 9.99999994e-09, the carry adds a digit
      {0.01234567f, " 1.234567E-02"},
      // Exact ties at the 8th digit round up (printf would go to even).
      {12345665.0f, " 1.234567E+07"},
      {1234566.5f, " 1234567"},
      {0.00048828125f, " 4.882813E-04"},
      {16777215.0f, " 1.677722E+07"},
      // A carry through all seven digits.
      {99999996.0f, " 1E+08"},
      // Exact value 5.23791049999999981e-06: its 16 digits end ...4999998,
      // so no rounding up even though it reads as 5.2379105E-06 elsewhere.
      {0x1.5f829ep-18f, " 5.23791E-06"},
      // Range ends.
      {std::numeric_limits<float>::max(), " 3.402823E+38"},
      {std::numeric_limits<float>::min(), " 1.175494E-38"},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
      {std::numeric_limits<float>::infinity(), " INF"},
      {-std::numeric_limits<float>::infinity(), "-INF"},
      {std::numeric_limits<float>::quiet_NaN(), " NAN"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberText(c.value), c.text) << c.value;
  }
}

TEST(NumberTextTest, DoublePrecision) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, " 0"},
      {1.0 / 3.0, " .3333333333333333"},
      {2.0 / 3.0, " .6666666666666666"},  // exact ...6662965: 17th digit 2
      {0.1, " .1"},
      {0.1 + 0.2, " .3"},  // 0.30000000000000004: the 17th digit goes
      {-2.5, "-2.5"},
      {123.456, " 123.456"},
      {12345678.0, " 12345678"},
      {1e15, " 1000000000000000"},
      {1e16, " 1D+16"},
      {1e-16, " .0000000000000001"},
      {1e-17, " 1D-17"},
      {1e100, " 1D+100"},
      {-1e-100, "-1D-100"},
      {1.5e-5, " .000015"},
      // An exact tie at the 17th digit rounds up.
      {1234567890123456.5, " 1234567890123457"},
      {std::numeric_limits<double>::max(), " 1.797693134862316D+308"},
      {std::numeric_limits<double>::denorm_min(), " 4.940656458412465D-324"},
      {-kInf, "-INF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberText(c.value), c.text) << c.value;
  }
}

TEST(NumberTextTest, PrintFormAddsOneBlank) {
  EXPECT_EQ(PrintForm(200.0f), " 200 ");
  EXPECT_EQ(PrintForm(-0.05f), "-.05 ");
  EXPECT_EQ(PrintForm(12345678.0f), " 1.234568E+07 ");
  EXPECT_EQ(PrintForm(-1.5), "-1.5 ");
  EXPECT_EQ(PrintForm(1e16), " 1D+16 ");
}

TEST(RoundHalfEvenTest, HalvesGoToEvenNeighbour) {
  const struct {
    double value;
    long long result;
  } cases[] = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {3.5, 4},
      {-0.5, 0},
      {-1.5, -2},
      {-2.5, -2},
      {0.49999999999999994, 0},
      {2.4999999999999996, 2},
      {2.5000000000000004, 3},
      {3.7, 4},
      {-3.7, -4},
      {0.0, 0},
      {4503599627370497.0, 4503599627370497},        // 2^52 + 1: already whole
      {9223372036854774784.0, 9223372036854774784},  // largest below 2^63
      {9223372036854775808.0, std::numeric_limits<long long>::max()},
      {1e300, std::numeric_limits<long long>::max()},
      {-9223372036854775808.0, std::numeric_limits<long long>::min()},
      {-1e300, std::numeric_limits<long long>::min()},
      {kInf, std::numeric_limits<long long>::max()},
      {-kInf, std::numeric_limits<long long>::min()},
      {std::nan(""), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundHalfEven(c.value), c.result) << c.value;
  }
}

TEST(UpperCaseTest, OnlyLettersAToZChange) {
  EXPECT_EQ(UpperCase("abc xyz"), "ABC XYZ");
  EXPECT_EQ(UpperCase("Not Set 1/2"), "NOT SET 1/2");
  EXPECT_EQ(UpperCase("`{@[~"), "`{@[~");
  // Code page 437 letters with accents stay as they are.
  EXPECT_EQ(UpperCase("\x82\x81\xE6q"), "\x82\x81\xE6Q");
  EXPECT_EQ(UpperCase(""), "");
}

}  // namespace
}  // namespace text
