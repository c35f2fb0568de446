// Number texts, print forms, rounding to integers and upper case.
// Values that are not finite have no digits: " INF", "-INF", " NAN".
#include "text/text_rules.h"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "decimal.h"

namespace text {
namespace {

using decimal::Decimal;

std::size_t Copy(std::string_view part, char* to) {
  for (char c : part) *to++ = c;
  return part.size();
}

// The longest number text: a sign, "." and 16 zeros before 16 digits.
constexpr std::size_t kLongestText = 40;

// Writes the number text into `text` and gives its length.
// precision: 7 for single, 16 for double; letter: 'E' or 'D'.
template <int precision, char letter>
std::size_t WriteNumberText(double value, char* text) {
  if (std::isnan(value)) return Copy(" NAN", text);
  std::size_t size = 0;
  text[size++] = value < 0 ? '-' : ' ';
  if (std::isinf(value)) return size + Copy("INF", text + size);
  if (value == 0) return Copy(" 0", text);
  constexpr double kPlainWhole = static_cast<double>(decimal::PowerOfTen(precision));
  if (std::uint64_t whole = 0; decimal::WholeBelow(std::fabs(value), kPlainWhole, whole)) {
    return size + Copy(decimal::Digits(whole).View(), text + size);  // plain notation
  }

  // The two roundings: exact value -> 16 digits -> precision digits.
  const Decimal rounded = decimal::StripZeros(
      decimal::RoundExpansion(decimal::Expansion16(std::fabs(value)), precision));
  const decimal::Digits all(rounded.significand);
  const std::string_view digits = all.View();
  const int n = static_cast<int>(digits.size());
  const int e = rounded.exponent;
  auto put = [&](std::string_view part) { size += Copy(part, text + size); };
  auto zeros = [&](int count) {
    for (; count > 0; --count) text[size++] = '0';
  };

  if (std::abs(e) <= precision && n + e <= precision) {
    if (n + e >= 1) {
      if (e >= 0) {
        put(digits);
        zeros(e);
      } else {
        put(digits.substr(0, static_cast<std::size_t>(n + e)));
        text[size++] = '.';
        put(digits.substr(static_cast<std::size_t>(n + e)));
      }
    } else {
      text[size++] = '.';
      zeros(-(n + e));
      put(digits);
    }
    return size;
  }

  const int x = e + n - 1;
  text[size++] = digits[0];
  if (n > 1) {
    text[size++] = '.';
    put(digits.substr(1));
  }
  text[size++] = letter;
  text[size++] = x < 0 ? '-' : '+';
  put(decimal::ExponentDigits(x));
  return size;
}

}  // namespace

// A float widens to double exactly, so its digits are its own.
void AppendNumberText(std::string& out, float value) {
  char text[kLongestText];
  out.append(text, WriteNumberText<7, 'E'>(value, text));
}

void AppendNumberText(std::string& out, double value) {
  char text[kLongestText];
  out.append(text, WriteNumberText<16, 'D'>(value, text));
}

std::string NumberText(float value) {
  char text[kLongestText];
  return std::string(text, WriteNumberText<7, 'E'>(value, text));
}

std::string NumberText(double value) {
  char text[kLongestText];
  return std::string(text, WriteNumberText<16, 'D'>(value, text));
}

std::string PrintForm(float value) {
  std::string text;
  AppendNumberText(text, value);
  text += ' ';
  return text;
}

std::string PrintForm(double value) {
  std::string text;
  AppendNumberText(text, value);
  text += ' ';
  return text;
}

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

}  // namespace text
