// Decimal digits of binary reals, and decimal rounding half up.
// Private to the console library: the text rules build on it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace console::decimal {

// significand x 10^exponent, at most 17 digits; a significand of 0 is zero.
struct Decimal {
  std::uint64_t significand = 0;
  int exponent = 0;
};

// The first 17 significant digits of the exact value of a finite, positive
// double, cut (not rounded): significand in [10^16, 10^17) with
// significand x 10^exponent <= magnitude < (significand + 1) x 10^exponent.
// Rounding half up needs nothing beyond them.
Decimal Leading17(double magnitude);

// The finite, non-negative value rounded half up at its 16th significant
// digit, from its exact digits (never from a binary rounding): 16 digits,
// significand in [10^15, 10^16). Zero gives a zero significand.
Decimal Expansion16(double magnitude);

// Rounded half up to at most n >= 1 significant digits (a digit 5 or more
// in position n + 1 rounds up); a carry out keeps n digits, exponent + 1.
Decimal RoundSignificant(Decimal value, int n);

// The magnitude as a whole number when it is one below `limit` (at most
// 10^16, where every double is exact): its digits are then its exact
// expansion, and no rounding to 16 digits or fewer changes them.
inline bool WholeBelow(double magnitude, double limit, std::uint64_t& whole) {
  if (!(magnitude < limit)) return false;
  whole = static_cast<std::uint64_t>(magnitude);
  return static_cast<double>(whole) == magnitude;
}

// An expansion (16 digits or zero) rounded half up to n digits, 1 <= n <=
// 16: RoundSignificant with the count known, so that a constant n makes
// every division a constant one.
constexpr std::uint64_t PowerOfTen(int n) {
  std::uint64_t p = 1;
  for (; n > 0; --n) p *= 10;
  return p;
}

inline Decimal RoundExpansion(Decimal sixteen, int n) {
  if (n >= 16 || sixteen.significand == 0) return sixteen;
  const std::uint64_t kept = sixteen.significand / PowerOfTen(15 - n);
  Decimal result{kept / 10 + (kept % 10 >= 5 ? 1 : 0), sixteen.exponent + 16 - n};
  if (result.significand == PowerOfTen(n)) {  // 99..9 became 100..0
    result.significand /= 10;
    ++result.exponent;
  }
  return result;
}

// Rounded half up to a multiple of 10^place (the digit at 10^(place - 1)
// decides). May give zero.
Decimal RoundAtPlace(Decimal value, int place);

// RoundAtPlace(Expansion16(magnitude), -decimals) as a count of units of
// 10^-decimals, worked out in double precision; false (and nothing
// computed) where that cannot be shown to give the same count: near a tie,
// or beyond 15 decimals or 2^52 units.
bool QuickRoundAtPlace(double magnitude, int decimals, std::uint64_t& units);

// Trailing zeros dropped (exponent raised), so the last digit is 1 to 9.
Decimal StripZeros(Decimal value);

// floor(n / 10^k) for n < 2^57 (every significand here is below 10^17)
// and 0 <= k <= 19.
std::uint64_t DivideByPowerOfTen(std::uint64_t n, int k);

// The number of decimal digits of the significand (0 for zero).
int DigitCount(std::uint64_t significand);

// The significand's digits, most significant first ("" for zero).
class Digits {
 public:
  explicit Digits(std::uint64_t significand);
  std::string_view View() const { return {chars_.data() + begin_, chars_.size() - begin_}; }

 private:
  std::array<char, 20> chars_{};
  std::size_t begin_ = 20;
};

// The digits of an exponent's magnitude, at least two ("07", "100").
std::string ExponentDigits(int power);

}  // namespace console::decimal
