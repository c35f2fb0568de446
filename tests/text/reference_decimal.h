// The exact digits as printf writes them, kept to check the program's own
// digit generator against: every significant digit of the value printed
// with enough precision that printf rounds nothing, then the 16-digit
// rounding half up done on those digits as text (by the fuzz targets'
// plain reference). Slow; tests only.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzzing/reference_number_text.h"

namespace reference {

// digits x 10^exponent, no leading or trailing zeros ("" is zero).
using TextDecimal = fuzzing::PlainDecimal;

// value = m x 2^k with m odd: the last digit stands at 10^min(k, 0), so
// (power of the first digit) - min(k, 0) digits after the first suffice.
inline TextDecimal ExactDigits(double magnitude) {
  if (magnitude == 0) return TextDecimal{};
  int binary_exponent = 0;
  const double fraction = std::frexp(magnitude, &binary_exponent);
  auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const int k = binary_exponent - 53 + std::countr_zero(mantissa);
  int precision = binary_exponent * 30103 / 100000 + 2 - (k < 0 ? k : 0);
  if (precision < 17) precision = 17;
  char buffer[832];
  std::snprintf(buffer, sizeof buffer, "%.*e", precision, magnitude);
  TextDecimal result;
  const char* p = buffer;
  for (; *p != '\0' && *p != 'e'; ++p) {
    if (*p != '.') result.digits.push_back(*p);
  }
  const int power = (*p == 'e') ? std::atoi(p + 1) : 0;
  result.exponent = power - static_cast<int>(result.digits.size() - 1);
  return fuzzing::WithoutTrailingZeros(result);
}

inline TextDecimal Expansion16(double magnitude) {
  return fuzzing::WithoutTrailingZeros(fuzzing::RoundHalfUpTo(ExactDigits(magnitude), 16));
}

// The fixed-point text of a rounded expansion with d decimals, as
// "<integer digits>.<d digits>" (no integer digits below 1, no point for
// d = 0): half up at 10^-d, carrying.
inline std::string FixedText(const TextDecimal& value, int d) {
  // All digits from 10^max(top, 0) down to 10^-d, then the decider.
  const int top =
      value.digits.empty() ? 0 : value.exponent + static_cast<int>(value.digits.size()) - 1;
  auto at = [&value](int place) {
    const long long i = static_cast<long long>(value.digits.size()) - 1 - (place - value.exponent);
    return (i < 0 || i >= static_cast<long long>(value.digits.size()))
               ? '0'
               : value.digits[static_cast<std::size_t>(i)];
  };
  std::string all = "0";  // room for a carry
  for (int place = top > 0 ? top : 0; place >= -d; --place) all += at(place);
  if (at(-d - 1) >= '5') {
    std::size_t i = all.size();
    while (all[i - 1] == '9') all[--i] = '0';
    ++all[i - 1];
  }
  std::string integer = all.substr(0, all.size() - static_cast<std::size_t>(d));
  integer.erase(0, integer.find_first_not_of('0'));
  if (d == 0) return integer;
  return integer + "." + all.substr(all.size() - static_cast<std::size_t>(d));
}

}  // namespace reference
