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

}  // namespace statistics
