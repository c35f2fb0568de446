// Numbers and texts laid out by templates.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "text/text_rules.h"

namespace text {
namespace {

struct NumberCase {
  const char* tmpl;
  double value;
  const char* text;
};

void ExpectAll(const NumberCase* begin, const NumberCase* end) {
  for (const NumberCase* c = begin; c != end; ++c) {
    EXPECT_EQ(FormatTemplate(c->tmpl, c->value), c->text)
        << '"' << c->tmpl << "\" with " << c->value;
  }
}

TEST(FormatTemplateTest, NumericFields) {
  const NumberCase cases[] = {
      {"###.##", 0, "  0.00"},
      {"    ##     ", 3, "     3     "},
      {"###.## %", 100, "100.00 %"},
      {"###.###", 0.5, "  0.500"},
      {"###.###", 12.5, " 12.500"},
      {" #########.## ", 123.456, "       123.46 "},
      {"   ####.#   ", 12.35f, "     12.4   "},  // float 12.3500004
      {"  Initial uDia. =###.###", 1.587, "  Initial uDia. =  1.587"},
      {"##", 0, " 0"},
      {"##", 0.4, " 0"},
      {"##", 2.5, " 3"},
      {"###", 999, "999"},
      {"##.", 3.7, " 4."},  // a point at the field's end: no decimals
      {".##", 0.5, ".50"},  // no position for the 0
      {"#.##", 0.5, "0.50"},
      {"###.###", 0.0004, "  0.000"},
      {"###.##", 1e-300, "  0.00"},
  };
  ExpectAll(std::begin(cases), std::end(cases));
}

TEST(FormatTemplateTest, RoundsHalfUpOnSixteenDigits) {
  const NumberCase cases[] = {
      {"#.##", 0.125, "0.13"},  // an exact tie goes up
      {"#.##", 0.375, "0.38"},
      // Exact 2.67499999999999982: its 16 digits are 2.675000000000000.
      {"#.##", 2.675, "2.68"},
      // As single precision it is 2.67499995, which stays below the tie.
      {"#.##", 2.675f, "2.67"},
      {"###.###", 0.0005, "  0.001"},
      {"#.#", 9.96, "%10.0"},  // rounding carries into an overflow
      {"####", 0.5, "   1"},
      {"####", 1.5, "   2"},
  };
  ExpectAll(std::begin(cases), std::end(cases));
}

TEST(FormatTemplateTest, NegativeValuesTakeAPosition) {
  const NumberCase cases[] = {
      {"###.#", -1.5, " -1.5"},       {"##.#", -1.5, "-1.5"},
      {"#.#", -1.5, "%-1.5"},         {"###.###", -0.5, " -0.500"},
      {"#.#", -0.5, "-.5"},  // the sign takes the 0's position
      {"###.##", -1e-300, " -0.00"},  {"###.##", -99999.999, "%-100000.00"},
      {"###", -12345678, "%-12E+06"}, {"####.#", -0.0, "   0.0"},  // minus zero is not negative
  };
  ExpectAll(std::begin(cases), std::end(cases));
}

TEST(FormatTemplateTest, Overflow) {
  const NumberCase cases[] = {
      // Up to four positions more: the number in full.
      {"  #######", 12345678, "  %12345678"},
      {"###.###", 1024, "%1024.000"},
      {"###", 1234, "%1234"},
      {"###", 1234567, "%1234567"},
      {".##", 1.5, "%1.50"},
      {"#######       ", 99999999.6, "%100000000       "},
      // More: p - 1 digits before the point, the sign in the freed position.
      {"###.###", 12345678, "% 12.346E+06"},
      {"###", 12345678, "% 12E+06"},
      {"###", 99999999, "% 10E+07"},
      {"#.##", 123456, "% .12E+06"},
      {".##", 12345, "% .12E+05"},
      {"#", 123456, "% 1E+05"},  // at least one digit
      {"  #######", 1e20, "  % 100000E+15"},
      {"###.##", 1e300, "% 10.00E+299"},
      {"###.##", std::numeric_limits<double>::infinity(), "% INF"},
      {"###.##", -std::numeric_limits<double>::infinity(), "%-INF"},
      {"###.##", std::numeric_limits<double>::quiet_NaN(), "% NAN"},
  };
  ExpectAll(std::begin(cases), std::end(cases));
}

TEST(FormatTemplateTest, LiteralsAndFieldBounds) {
  const NumberCase cases[] = {
      {". ##", 3, ".  3"},          // "." before a blank is literal
      {"##. ", 3, " 3. "},          // "." after the field's "#" belongs to it
      {"x=## y=##", 7, "x= 7 y="},  // output stops at a second field
      {"##.##.##", 1.5, " 1.50"},   // the second "." starts a second field
      {"## ##", 5, " 5 "},
      {"\\ \\ ##", 5, "\\ \\  5"},  // a text field is literal for a number
      {"Total", 5, "Total 5"},      // no field: the value is not lost
      {"", -2.5, "-2.5"},
  };
  ExpectAll(std::begin(cases), std::end(cases));
}

TEST(FormatTemplateTest, TextFields) {
  const std::string header = "    \\" + std::string(20, ' ') + "\\   ";
  const struct {
    std::string tmpl;
    const char* text;
    std::string result;
  } cases[] = {
      {header, "Aperture", "    Aperture" + std::string(14, ' ') + "   "},
      {header, " Manual", "     Manual" + std::string(15, ' ') + "   "},
      {header, "", std::string(29, ' ')},
      {header, "A label that is much longer", "    A label that is much l   "},
      {"\\  \\", "abcdef", "abcd"},
      {"\\\\", "xyz", "xy"},
      {"[\\ \\]", "q", "[q  ]"},
      {"\\ \\-\\ \\", "abc", "abc-"},      // output stops at a second field
      {"a\\b \\  \\", "xy", "a\\b xy  "},  // a lone backslash is literal
      {"## \\ \\", "ab", "## ab "},        // "#" is literal for a text
      {"Label: ", "abc", "Label: abc"},    // no field: the text is not lost
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatTemplate(c.tmpl, std::string_view(c.text)), c.result)
        << '"' << c.tmpl << "\" with \"" << c.text << '"';
  }
}

}  // namespace
}  // namespace text
