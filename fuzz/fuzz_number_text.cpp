// NumberText for float and double against the plain reference, and the
// round trip through TextToNumber. The values come from the input three
// ways: its first 4 bytes as a float, its first 8 bytes as a double, and
// the whole input read as a number text (as a double and, in range, as a
// float).
//
// What the round trip promises, and is asserted here:
// - For every finite value x: NumberText(T(NumberText(x))) == NumberText(x),
//   where T is TextToNumber, rounded to float for a float, except for the
//   largest doubles, from 1.7976931348623155D+308 up: their 16 digits round
//   up to 1.797693134862316D+308, beyond the double range, which reads as
//   infinity (floats have no such case: 3.4028235E+38 gives 3.402823E+38,
//   below the largest float). No double number text is ever read back by
//   the program; the case is noted, not mended. The text's
//   digits name a decimal D; the value nearest D is at least as close to D
//   as x is, so it rounds to D again (the two half-up roundings cannot
//   meet a tie there: the spacing of the binary values is never exactly a
//   unit of the last decimal digit).
// - T(NumberText(x)) == x (rounded to float for a float) exactly when
//   NumberText(x) carries the digits of a decimal that rounds back to x:
//   always when the shortest decimal that gives back x has at most 7 (16)
//   significant digits, and only then, apart from values whose rounding to
//   7 (16) digits lands on a neighbour's shortest decimal. Checked as: the
//   shortest decimal has <= P digits  =>  the value comes back.
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzzing/check.h"
#include "fuzzing/reference_number_text.h"
#include "text/text_rules.h"

namespace {

using fuzzing::Check;

// The fewest significant digits whose correctly rounded decimal gives back
// the value (printf and strtod/strtof of the C library, round to nearest).
int ShortestFloatDigits(float x) {
  char buffer[64];
  for (int p = 1; p <= 9; ++p) {
    std::snprintf(buffer, sizeof buffer, "%.*e", p - 1, static_cast<double>(x));
    if (std::strtof(buffer, nullptr) == x) return p;
  }
  return 9;
}

int ShortestDoubleDigits(double x) {
  char buffer[64];
  for (int p = 1; p <= 17; ++p) {
    std::snprintf(buffer, sizeof buffer, "%.*e", p - 1, x);
    if (std::strtod(buffer, nullptr) == x) return p;
  }
  return 17;
}

void CheckFloat(float x) {
  const std::string text = text::NumberText(x);
  if (!std::isfinite(x)) return;
  Check(text == fuzzing::ReferenceNumberText(x, 7, 'E'), "float number text", text);
  const double back = text::TextToNumber(text);
  Check(std::fabs(back) <= static_cast<double>(FLT_MAX), "float text reads beyond float", text);
  const auto y = static_cast<float>(back);
  Check(text::NumberText(y) == text, "float text does not come back to itself", text);
  if (ShortestFloatDigits(x) <= 7) Check(y == x, "float value does not come back", text);
}

void CheckDouble(double x) {
  const std::string text = text::NumberText(x);
  if (!std::isfinite(x)) return;
  Check(text == fuzzing::ReferenceNumberText(x, 16, 'D'), "double number text", text);
  const double y = text::TextToNumber(text);
  if (std::isinf(y)) {
    Check(std::fabs(x) >= 1.7976931348623155e308, "double text reads as infinity", text);
    return;
  }
  Check(text::NumberText(y) == text, "double text does not come back to itself", text);
  if (ShortestDoubleDigits(x) <= 16) Check(y == x, "double value does not come back", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size >= sizeof(float)) {
    float f = 0;
    std::memcpy(&f, data, sizeof f);
    CheckFloat(f);
  }
  if (size >= sizeof(double)) {
    double d = 0;
    std::memcpy(&d, data, sizeof d);
    CheckDouble(d);
  }
  const double parsed =
      text::TextToNumber(std::string_view(reinterpret_cast<const char*>(data), size));
  CheckDouble(parsed);
  if (std::fabs(parsed) <= static_cast<double>(FLT_MAX)) CheckFloat(static_cast<float>(parsed));
  return 0;
}
