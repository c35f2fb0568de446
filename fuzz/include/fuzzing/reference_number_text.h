// The number text written plainly, as a reference for the fuzz targets:
// the exact decimal value of the binary number by big-integer arithmetic,
// the two roundings half up (to 16 significant digits, then to 7 or 16),
// and the plain or exponent notation, each step as the rule words it.
// Deliberately slow and simple; it shares nothing with the program's code.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzing {

// digits x 10^exponent, digits without leading zeros ("" is zero).
struct PlainDecimal {
  std::string digits;
  int exponent = 0;
};

// Multiplies a little-endian base-10 digit vector by a small factor.
inline void MultiplyBy(std::vector<std::uint8_t>& number, std::uint64_t factor) {
  std::uint64_t carry = 0;
  for (std::uint8_t& d : number) {
    const std::uint64_t x = d * factor + carry;
    d = static_cast<std::uint8_t>(x % 10);
    carry = x / 10;
  }
  while (carry > 0) {
    number.push_back(static_cast<std::uint8_t>(carry % 10));
    carry /= 10;
  }
}

// Every decimal digit of a finite, positive double: m x 2^k is the integer
// m x 2^k for k >= 0, and m x 5^-k x 10^k for k < 0.
inline PlainDecimal ExactDecimal(double magnitude) {
  int binary_exponent = 0;
  const double fraction = std::frexp(magnitude, &binary_exponent);
  auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  int k = binary_exponent - 53;
  std::vector<std::uint8_t> number;
  for (; mantissa > 0; mantissa /= 10) number.push_back(static_cast<std::uint8_t>(mantissa % 10));
  PlainDecimal result;
  for (; k > 0; --k) MultiplyBy(number, 2);
  for (; k < 0; ++k) {
    MultiplyBy(number, 5);
    --result.exponent;
  }
  for (auto it = number.rbegin(); it != number.rend(); ++it) result.digits += char('0' + *it);
  return result;
}

// Half up at the n-th significant digit: a digit 5 or more at n + 1 raises
// the n-th by one (carrying); the digits after it are dropped.
inline PlainDecimal RoundHalfUpTo(PlainDecimal value, std::size_t n) {
  if (value.digits.size() <= n) return value;
  const bool up = value.digits[n] >= '5';
  value.exponent += static_cast<int>(value.digits.size() - n);
  value.digits.resize(n);
  if (up) {
    std::size_t i = n;
    while (i > 0 && value.digits[i - 1] == '9') value.digits[--i] = '0';
    if (i == 0) {
      value.digits = "1" + value.digits;  // 99..9 became 100..0
    } else {
      ++value.digits[i - 1];
    }
  }
  return value;
}

inline PlainDecimal WithoutTrailingZeros(PlainDecimal value) {
  while (!value.digits.empty() && value.digits.back() == '0') {
    value.digits.pop_back();
    ++value.exponent;
  }
  return value;
}

// The number text of a finite value with precision P and its letter.
inline std::string ReferenceNumberText(double value, int P, char letter) {
  if (value == 0) return " 0";
  std::string text = value < 0 ? "-" : " ";
  const PlainDecimal d = WithoutTrailingZeros(RoundHalfUpTo(
      RoundHalfUpTo(ExactDecimal(std::fabs(value)), 16), static_cast<std::size_t>(P)));
  const int n = static_cast<int>(d.digits.size());
  const int e = d.exponent;
  if (std::abs(e) <= P && n + e <= P) {
    if (n + e >= 1) {
      const std::string all = d.digits + std::string(e > 0 ? e : 0, '0');
      text += all.substr(0, n + e);
      if (all.size() > static_cast<std::size_t>(n + e)) text += "." + all.substr(n + e);
    } else {
      text += "." + std::string(-(n + e), '0') + d.digits;
    }
    return text;
  }
  text += d.digits.substr(0, 1);
  if (n > 1) text += "." + d.digits.substr(1);
  const int x = e + n - 1;
  std::string power = std::to_string(std::abs(x));
  if (power.size() < 2) power = "0" + power;
  return text + letter + (x < 0 ? "-" : "+") + power;
}

}  // namespace fuzzing
