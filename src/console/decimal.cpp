#include "decimal.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace console::decimal {
namespace {

// Parses printf's "d.ddd...e[+-]x" into its significant digits and the
// power of ten of the first one.
void ParseScientific(const char* text, std::string& digits, int& power) {
  digits.clear();
  const char* p = text;
  for (; *p != '\0' && *p != 'e'; ++p) {
    if (*p != '.') digits.push_back(*p);
  }
  power = (*p == 'e') ? std::atoi(p + 1) : 0;
}

// Adds one unit in the last place; a carry out prepends a 1.
void Increment(std::string& digits) {
  std::size_t i = digits.size();
  while (i > 0 && digits[i - 1] == '9') {
    digits[i - 1] = '0';
    --i;
  }
  if (i == 0) {
    digits.insert(digits.begin(), '1');
  } else {
    ++digits[i - 1];
  }
}

// Prints every significant digit of the value, so printf rounds nothing
// (its own rounding breaks ties to even). value = m x 2^k with m odd: for
// k < 0 the last digit stands at 10^k, for k >= 0 at 10^0 or above, so
// (power of the first digit) - min(k, 0) digits after the first suffice;
// an upper bound of that power only adds zeros. At most about 770 digits.
void PrintExact(double magnitude, std::string& digits, int& power) {
  int binaryExponent = 0;
  const double fraction = std::frexp(magnitude, &binaryExponent);  // in [0.5, 1)
  auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  int k = binaryExponent - 53;
  const int zeros = std::countr_zero(mantissa);
  k += zeros;
  const int firstPowerBound = binaryExponent * 30103 / 100000 + 2;
  int precision = firstPowerBound - (k < 0 ? k : 0);
  if (precision < 17) precision = 17;
  char buffer[832];
  std::snprintf(buffer, sizeof buffer, "%.*e", precision, magnitude);
  ParseScientific(buffer, digits, power);
}

}  // namespace

Decimal StripZeros(Decimal value) {
  const std::size_t last = value.digits.find_last_not_of('0');
  if (last == std::string::npos) return Decimal{};
  value.exponent += static_cast<int>(value.digits.size() - 1 - last);
  value.digits.resize(last + 1);
  const std::size_t first = value.digits.find_first_not_of('0');
  value.digits.erase(0, first);
  return value;
}

Decimal ExactDigits(double magnitude) {
  if (magnitude == 0) return Decimal{};
  Decimal result;
  int power = 0;
  PrintExact(magnitude, result.digits, power);
  result.exponent = power - static_cast<int>(result.digits.size() - 1);
  return StripZeros(std::move(result));
}

Decimal Expansion16(double magnitude) {
  if (magnitude == 0) return Decimal{};
  return RoundSignificant(ExactDigits(magnitude), 16);
}

Decimal RoundSignificant(const Decimal& value, int n) {
  const std::size_t keep = static_cast<std::size_t>(n < 1 ? 1 : n);
  if (value.digits.size() <= keep) return value;
  Decimal result{value.digits.substr(0, keep),
                 value.exponent + static_cast<int>(value.digits.size() - keep)};
  if (value.digits[keep] >= '5') {
    Increment(result.digits);
    if (result.digits.size() > keep) {  // 99..9 became 100..0
      result.digits.pop_back();
      ++result.exponent;
    }
  }
  return result;
}

Decimal RoundAtPlace(const Decimal& value, int place) {
  if (value.digits.empty() || value.exponent >= place) return value;
  // Index of the digit at 10^(place - 1), the one that decides.
  const long long size = static_cast<long long>(value.digits.size());
  const long long decider = size - (static_cast<long long>(place) - value.exponent);
  if (decider < 0) return Decimal{};
  Decimal result{value.digits.substr(0, static_cast<std::size_t>(decider)), place};
  if (value.digits[static_cast<std::size_t>(decider)] >= '5') Increment(result.digits);
  return StripZeros(std::move(result));
}

char DigitAt(const Decimal& value, int place) {
  const long long size = static_cast<long long>(value.digits.size());
  const long long index = size - 1 - (static_cast<long long>(place) - value.exponent);
  if (index < 0 || index >= size) return '0';
  return value.digits[static_cast<std::size_t>(index)];
}

std::string ExponentDigits(int power) {
  // Built by appending: an insert at the front trips a false warning of g++ 12.
  const std::string digits = std::to_string(power < 0 ? -static_cast<long long>(power) : power);
  std::string text(digits.size() < 2 ? 1 : 0, '0');
  text += digits;
  return text;
}

}  // namespace console::decimal
