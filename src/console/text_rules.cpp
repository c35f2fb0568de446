// Number texts, print forms, rounding to integers and upper case.
// Values that are not finite have no digits: " INF", "-INF", " NAN".
#include "console/text_rules.h"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "decimal.h"

namespace console {
namespace {

using decimal::Decimal;

// precision: 7 for single, 16 for double; letter: 'E' or 'D'.
std::string MakeNumberText(double value, int precision, char letter) {
  if (std::isnan(value)) return " NAN";
  std::string text(1, value < 0 ? '-' : ' ');
  if (std::isinf(value)) return text + "INF";
  if (value == 0) return " 0";

  // The two roundings: exact value -> 16 digits -> precision digits.
  const Decimal rounded = decimal::StripZeros(
      decimal::RoundSignificant(decimal::Expansion16(std::fabs(value)), precision));
  const std::string& digits = rounded.digits;
  const int n = static_cast<int>(digits.size());
  const int e = rounded.exponent;

  if (std::abs(e) <= precision && n + e <= precision) {
    if (n + e >= 1) {
      if (e >= 0) {
        text += digits;
        text.append(static_cast<std::size_t>(e), '0');
      } else {
        text.append(digits, 0, static_cast<std::size_t>(n + e));
        text += '.';
        text.append(digits, static_cast<std::size_t>(n + e));
      }
    } else {
      text += '.';
      text.append(static_cast<std::size_t>(-(n + e)), '0');
      text += digits;
    }
    return text;
  }

  const int x = e + n - 1;
  text += digits[0];
  if (n > 1) {
    text += '.';
    text.append(digits, 1);
  }
  text += letter;
  text += x < 0 ? '-' : '+';
  text += decimal::ExponentDigits(x);
  return text;
}

}  // namespace

// A float widens to double exactly, so its digits are its own.
std::string NumberText(float value) { return MakeNumberText(value, 7, 'E'); }
std::string NumberText(double value) { return MakeNumberText(value, 16, 'D'); }

std::string PrintForm(float value) { return NumberText(value) + ' '; }
std::string PrintForm(double value) { return NumberText(value) + ' '; }

long long RoundHalfEven(double value) {
  if (std::isnan(value)) return 0;
  // 2^63 is exact in double; everything at or beyond it saturates.
  constexpr double kLimit = 9223372036854775808.0;
  if (value >= kLimit) return std::numeric_limits<long long>::max();
  if (value < -kLimit) return std::numeric_limits<long long>::min();
  // Independent of the current rounding mode. value - floor is exact here.
  const double floor = std::floor(value);
  const double fraction = value - floor;
  double result = floor;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0)) result = floor + 1;
  if (result >= kLimit) return std::numeric_limits<long long>::max();
  return static_cast<long long>(result);
}

std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

}  // namespace console
