// Inputs the fuzz targets met at the edges of the number texts, kept as
// regression cases: a number text read back gives the same text again,
// except beyond the top of the double range, where the 16 digits of the
// largest doubles round up past it and read back as infinity.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "text/text_rules.h"

namespace {

using text::NumberText;
using text::TextToNumber;

TEST(NumberTextRoundTrip, FloatTextsReadBackToThemselves) {
  const float values[] = {FLT_MAX,
                          -FLT_MAX,
                          FLT_MIN,
                          std::numeric_limits<float>::denorm_min(),
                          std::nextafter(FLT_MIN, 0.0f),
                          16777216.0f,
                          16777215.0f,
                          0x1p-126f,
                          0x1p127f,
                          0.1f,
                          2.0f / 3.0f,
                          9999999.5f,
                          1e-8f};
  for (float x : values) {
    const std::string text = NumberText(x);
    const double back = TextToNumber(text);
    ASSERT_LE(std::fabs(back), static_cast<double>(FLT_MAX)) << text;
    EXPECT_EQ(NumberText(static_cast<float>(back)), text) << text;
  }
  EXPECT_EQ(NumberText(FLT_MAX), " 3.402823E+38");
}

TEST(NumberTextRoundTrip, LargestDoublesReadBackAsInfinity) {
  // 0xFFFFFFFFFFFFEFFF / 0x7FEFFFFFFFFFFFFF as the fuzz input's bytes.
  EXPECT_EQ(NumberText(DBL_MAX), " 1.797693134862316D+308");
  EXPECT_EQ(NumberText(-DBL_MAX), "-1.797693134862316D+308");
  EXPECT_TRUE(std::isinf(TextToNumber(NumberText(DBL_MAX))));
  EXPECT_TRUE(std::isinf(TextToNumber(NumberText(1.7976931348623155e308))));
  // Just below, the text is in range and comes back to itself.
  const double below = 1.7976931348623150e308;
  EXPECT_EQ(NumberText(below), " 1.797693134862315D+308");
  EXPECT_EQ(NumberText(TextToNumber(NumberText(below))), NumberText(below));
}

TEST(FormatTemplateRegressions, LargestDoubleInAFieldWideEnoughForAllItsDigits) {
  // The fuzz input: DBL_MAX in 309 integer positions and two decimals. Its
  // 16 digits round up past the double range, so the field reads back as
  // infinity; the field itself is the rounded expansion in full.
  const std::string tmpl = std::string(309, '#') + ".##";
  const std::string expected = "1797693134862316" + std::string(293, '0') + ".00";
  EXPECT_EQ(text::FormatTemplate(tmpl, DBL_MAX), expected);
  EXPECT_EQ(text::FormatTemplate(tmpl, -DBL_MAX), "%-" + expected);
  EXPECT_TRUE(std::isinf(TextToNumber(expected)));
}

}  // namespace
