// Numbers as text with a point for the decimals whatever the locale.
#pragma once

#include <string>

namespace statistics {

// `decimals` digits after the point ("20.000").
std::string FixedText(double v, int decimals);
// `digits` significant digits, without an exponent for the sizes met here
// (0.6300, 20.00, 1024).
std::string SignificantText(double v, int digits);
// The shortest text that reads back as the same double.
std::string ExactText(double v);
// The shortest text that reads back as the same single-precision value as
// v rounded to single precision: 20.2 for the float 20.2 (which as a double
// is 20.200000762939453). A value beyond single precision keeps ExactText.
std::string SingleText(double v);
// The double nearest to SingleText(v), for writers that take a number and
// print the shortest text of the double (JSON, SQLite): 20.2.
double SingleValue(double v);

}  // namespace statistics
