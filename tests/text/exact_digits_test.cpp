// The digit generator against printf's exact digits, over values of every
// kind the text rules meet: random bits of both widths, powers of ten and
// their neighbours, exact ties at the rounding digit, subnormals and the
// ends of the ranges. Then the whole number texts and fixed-point fields
// built on it against texts assembled from the reference digits.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "decimal.h"
#include "fuzzing/reference_number_text.h"
#include "reference_decimal.h"
#include "text/text_rules.h"

namespace text {
namespace {

std::string Describe(double x) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%a (%.17g)", x, x);
  return buffer;
}

std::vector<double> DoubleValues() {
  std::vector<double> values = {DBL_MAX,
                                DBL_MIN,
                                std::numeric_limits<double>::denorm_min(),
                                std::nextafter(DBL_MIN, 0.0),
                                std::nextafter(DBL_MAX, 0.0),
                                0.5,
                                1.0,
                                2.675,
                                0.1,
                                1.0 / 3};
  std::mt19937_64 random(20240611);
  for (int i = 0; i < 40000; ++i) {
    const double x = std::bit_cast<double>(random() & 0x7FFFFFFFFFFFFFFFu);
    if (std::isfinite(x) && x != 0) values.push_back(x);
  }
  for (int i = 0; i < 4000; ++i) {  // subnormals
    values.push_back(std::bit_cast<double>((random() & 0xFFFFFFFFFFFFFu) | 1u));
  }
  for (int e = -324; e <= 308; ++e) {  // powers of ten and their neighbours
    const double x = std::strtod(("1e" + std::to_string(e)).c_str(), nullptr);
    if (x == 0 || !std::isfinite(x)) continue;
    values.insert(values.end(), {x, std::nextafter(x, 0.0), std::nextafter(x, DBL_MAX)});
  }
  for (int b = -1074; b <= 1023; ++b) values.push_back(std::ldexp(1.0, b));  // every binade
  for (int i = 0; i < 4000; ++i) {
    // n + 1/2 for n of 16 digits: 17 digits ending in an exact 5.
    const auto n = static_cast<double>(1000000000000000u + random() % 3000000000000000u);
    values.push_back(n + 0.5);
    // 16 or 17 digits of an integer ending in 5, and 9s that carry.
    values.push_back(
        static_cast<double>((random() % 900000000000000u + 100000000000000u) * 10 + 5));
  }
  values.insert(values.end(), {9999999999999999.5, 999999999999999.95, 0.99999999999999995});
  return values;
}

std::vector<float> FloatValues() {
  std::vector<float> values = {FLT_MAX,
                               FLT_MIN,
                               std::numeric_limits<float>::denorm_min(),
                               std::nextafter(FLT_MIN, 0.0f),
                               50.8f,
                               0.1f,
                               2.0f / 3};
  std::mt19937 random(20240612);
  for (int i = 0; i < 40000; ++i) {
    const float x = std::bit_cast<float>(static_cast<std::uint32_t>(random() & 0x7FFFFFFFu));
    if (std::isfinite(x) && x != 0) values.push_back(x);
  }
  for (std::uint32_t m = 1; m < 0x800000u; m += 997) values.push_back(std::bit_cast<float>(m));
  for (int e = -45; e <= 38; ++e) {
    const float x = std::strtof(("1e" + std::to_string(e)).c_str(), nullptr);
    if (x == 0 || !std::isfinite(x)) continue;
    values.insert(values.end(), {x, std::nextafter(x, 0.0f), std::nextafter(x, FLT_MAX)});
  }
  for (int i = 0; i < 4000; ++i) {
    // Ties at the 8th digit: n + 1/2 for n of 7 digits, integers of 8 digits ending in 5.
    values.push_back(static_cast<float>(1000000 + random() % 7388607) + 0.5f);
    values.push_back(static_cast<float>((1000000 + random() % 677721) * 10 + 5));
  }
  return values;
}

// The significand and exponent of the reference's digits.
decimal::Decimal FromText(const reference::TextDecimal& d) {
  return decimal::Decimal{d.digits.empty() ? 0 : std::stoull(d.digits), d.exponent};
}

void ExpectSameExpansion(double x) {
  const decimal::Decimal mine = decimal::StripZeros(decimal::Expansion16(x));
  const decimal::Decimal theirs = FromText(reference::Expansion16(x));
  ASSERT_EQ(mine.significand, theirs.significand) << Describe(x);
  ASSERT_EQ(mine.exponent, theirs.exponent) << Describe(x);
}

TEST(ExactDigits, SixteenDigitExpansionMatchesPrintfsExactDigits) {
  for (double x : DoubleValues()) ExpectSameExpansion(x);
  for (float x : FloatValues()) ExpectSameExpansion(x);
}

TEST(ExactDigits, SeventeenLeadingDigitsAreCutNotRounded) {
  for (double x : {2.675, 0.1, DBL_MAX, std::numeric_limits<double>::denorm_min()}) {
    const decimal::Decimal mine = decimal::Leading17(x);
    const reference::TextDecimal all = reference::ExactDigits(x);
    std::string cut = all.digits.substr(0, 17);
    const int exponent = all.exponent + static_cast<int>(all.digits.size() - cut.size());
    const int pad = 17 - static_cast<int>(cut.size());
    cut.append(static_cast<std::size_t>(pad), '0');
    EXPECT_EQ(std::to_string(mine.significand), cut) << Describe(x);
    EXPECT_EQ(mine.exponent, exponent - pad) << Describe(x);
  }
}

TEST(ExactDigits, NumberTextsMatchTheReference) {
  // The reference works digit by digit and is slow at the ends of the
  // double range: every 20th value is plenty for the notation built on the
  // digits, which the expansion test above has checked one by one.
  const std::vector<double> doubles = DoubleValues();
  for (std::size_t i = 0; i < doubles.size(); i += 20) {
    const double x = doubles[i];
    ASSERT_EQ(NumberText(x), fuzzing::ReferenceNumberText(x, 16, 'D')) << Describe(x);
    ASSERT_EQ(NumberText(-x), fuzzing::ReferenceNumberText(-x, 16, 'D')) << Describe(x);
  }
  for (float x : FloatValues()) {
    ASSERT_EQ(NumberText(x), fuzzing::ReferenceNumberText(x, 7, 'E')) << Describe(x);
  }
}

TEST(ExactDigits, FixedPointFieldsMatchTheReference) {
  // Fields wide enough for the integer digits of every value below 1e40.
  const std::string integer_positions(42, '#');
  const int decimals[] = {0, 1, 2, 3, 7, 17, 40};
  std::vector<std::string> templates;
  for (int d : decimals) {
    templates.push_back(integer_positions + (d > 0 ? "." + std::string(d, '#') : ""));
  }
  auto check = [&](double x) {
    if (!(x < 1e40)) return;
    const reference::TextDecimal expansion = reference::Expansion16(x);
    for (std::size_t i = 0; i < templates.size(); ++i) {
      std::string field = FormatTemplate(templates[i], x);
      field.erase(0, field.find_first_not_of(' '));
      std::string expected = reference::FixedText(expansion, decimals[i]);
      if (expected.empty() || expected[0] == '.') expected.insert(0, "0");
      ASSERT_EQ(field, expected) << Describe(x) << " with " << decimals[i] << " decimals";
    }
  };
  for (double x : DoubleValues()) check(x);
  for (float x : FloatValues()) check(x);
}

TEST(ExactDigits, DivisionByPowersOfTenIsExactBelowTwoToThe57) {
  std::mt19937_64 random(20240613);
  const std::uint64_t top = (std::uint64_t{1} << 57) - 1;
  for (int k = 0; k <= 19; ++k) {
    std::uint64_t power = 1;
    for (int i = 0; i < k; ++i) power *= 10;
    std::vector<std::uint64_t> values = {0, 1, top, top - 1};
    for (std::uint64_t m = 1; power <= top / m && m < 1000; m = m * 3 + 1) {
      values.insert(values.end(), {m * power - 1, m * power, m * power + 1});
    }
    for (int i = 0; i < 2000; ++i) values.push_back(random() & top);
    for (std::uint64_t n : values) {
      ASSERT_EQ(decimal::DivideByPowerOfTen(n, k), n / power) << n << " / 10^" << k;
    }
  }
}

}  // namespace
}  // namespace text

namespace text {
namespace {

// The expansion rounded at the d-th decimal, in units of 10^-d.
std::uint64_t SlowUnits(double x, int d) {
  const decimal::Decimal slow = decimal::RoundAtPlace(decimal::Expansion16(x), -d);
  std::uint64_t units = slow.significand;
  for (int e = slow.exponent + d; e > 0 && units != 0; --e) units *= 10;
  return units;
}

TEST(ExactDigits, QuickRoundingAtAPlaceDeclinesNearATieAndAgreesElsewhere) {
  struct Case {
    double value;
    int decimals;
    bool quick;  // whether the double road may decide it
  };
  const Case cases[] = {
      {0.125, 2, false},                        // an exact tie
      {2.675, 2, false},                        // 2.67499999999999982: its 16 digits are a tie
      {std::nextafter(0.0625, 1.0), 3, false},  // one unit above a tie
      {std::nextafter(0.0625, 0.0), 3, false},  // one unit below it
      {2.675f, 2, true},                        // 2.67499995: far enough below the tie
      {0.794f, 3, true},
      {12.345678, 1, true},
      {1e-300, 3, true},   // rounds to no units at all
      {0x1p52, 0, false},  // beyond 2^52 units
      {0.5, 16, false},    // beyond 15 decimals
  };
  for (const Case& c : cases) {
    std::uint64_t units = 0;
    ASSERT_EQ(decimal::QuickRoundAtPlace(c.value, c.decimals, units), c.quick) << Describe(c.value);
    if (c.quick) {
      EXPECT_EQ(units, SlowUnits(c.value, c.decimals)) << Describe(c.value);
    }
  }
  // Floats of every size a result row shows, at the usual places: the double
  // road, where it decides, agrees with the expansion's.
  std::mt19937 random(20240614);
  std::uniform_real_distribution<float> any(0.0f, 20000.0f);
  for (int i = 0; i < 20000; ++i) {
    const double x = any(random);
    for (int d = 0; d <= 4; ++d) {
      std::uint64_t units = 0;
      if (!decimal::QuickRoundAtPlace(x, d, units)) continue;
      ASSERT_EQ(units, SlowUnits(x, d)) << Describe(x) << " at " << d << " decimals";
    }
  }
}

// The narrow fields of the screens (a result row's bound, class, volume and
// population, the listings' columns), which take the quick road of a field
// that fits, against fields assembled from the reference digits: blanks,
// the sign, a zero before the point where there is room, the digits. A
// value too wide for the field must show the overflow mark.
TEST(ExactDigits, NarrowFieldsMatchTheReference) {
  struct Shape {
    std::string before;
    int p;  // "#" before the point
    int d;  // "#" after it
    bool point;
    std::string after;
  };
  std::vector<Shape> shapes = {{" ", 4, 3, true, "  "},    {"    ", 2, 0, false, "     "},
                               {"   ", 4, 1, true, "   "}, {"  ", 7, 0, false, ""},
                               {"", 3, 2, true, " %"},     {"", 1, 0, true, ""},
                               {"x=", 0, 2, true, ";"}};
  for (int p : {1, 2, 4, 7}) {
    for (int d : {0, 1, 3}) shapes.push_back({"", p, d, d > 0, ""});
  }
  std::vector<double> values;
  const std::vector<float> floats = FloatValues();
  for (std::size_t i = 0; i < floats.size(); i += 2) values.push_back(floats[i]);
  const std::vector<double> doubles = DoubleValues();
  for (std::size_t i = 0; i < doubles.size(); i += 8) values.push_back(doubles[i]);
  for (int k = 0; k < 30000; ++k) {
    values.push_back(k / 1000.0);  // the decimals a row shows, ties among them
    values.push_back(static_cast<float>(k) / 1000.0f);
    values.push_back(k / 1024.0);  // exact binary ties at the rounding digit
  }
  values.insert(values.end(), {0.0, 9999.9996, 99.95, 0.0005, 1e7, 9999999.5});

  for (double magnitude : values) {
    const bool in_reach = magnitude < 1e12;  // wider never fits these fields
    const reference::TextDecimal expansion =
        in_reach ? reference::Expansion16(magnitude) : reference::TextDecimal{};
    for (double x : {magnitude, -magnitude}) {
      for (const Shape& shape : shapes) {
        const std::string tmpl = shape.before +
                                 std::string(static_cast<std::size_t>(shape.p), '#') +
                                 (shape.point ? "." : "") +
                                 std::string(static_cast<std::size_t>(shape.d), '#') + shape.after;
        const std::string shown = FormatTemplate(tmpl, x);
        std::string body;
        if (in_reach) {
          body = reference::FixedText(expansion, shape.d);
          if (shape.point && shape.d == 0) body += '.';
        }
        const std::size_t point = body.find('.');
        const int integer_digits =
            static_cast<int>(point == std::string::npos ? body.size() : point);
        const bool negative = x < 0;
        const int needed = integer_digits + (negative ? 1 : 0);
        if (!in_reach || needed > shape.p) {
          ASSERT_EQ(shown.substr(0, shape.before.size() + 1), shape.before + "%")
              << Describe(x) << " by " << tmpl;
          continue;
        }
        const bool zero = integer_digits == 0 && needed < shape.p;
        const std::string field =
            std::string(static_cast<std::size_t>(shape.p - needed - (zero ? 1 : 0)), ' ') +
            (negative ? "-" : "") + (zero ? "0" : "") + body;
        ASSERT_EQ(shown, shape.before + field + shape.after) << Describe(x) << " by " << tmpl;
      }
    }
  }
}

}  // namespace
}  // namespace text
