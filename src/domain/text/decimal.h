// Decimal digits of binary reals, and decimal rounding half up.
// Private to the console library: the text rules build on it.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace text::decimal {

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

constexpr std::uint64_t PowerOfTen(int n) {
  std::uint64_t p = 1;
  for (; n > 0; --n) p *= 10;
  return p;
}

// 10^0 to 10^19.
inline constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
  std::array<std::uint64_t, 20> powers{};
  for (std::size_t n = 0; n < powers.size(); ++n) powers[n] = PowerOfTen(static_cast<int>(n));
  return powers;
}();

// An expansion (16 digits or zero) rounded half up to n digits, 1 <= n <=
// 16: RoundSignificant with the count known, so that a constant n makes
// every division a constant one.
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
inline bool QuickRoundAtPlace(double magnitude, int decimals, std::uint64_t& units) {
  // x = magnitude x 10^d is wanted rounded half up, but by way of the
  // expansion x' (x rounded to 16 digits, |x' - x| <= 5e-16 x). The product
  // y in double has |y - x| <= 2^-53 x (10^d is exact). Rounding half up
  // changes its result only at a tie k + 1/2; when y lies further than
  // 2^-49 y (> 1.7e-15 y) from the nearest one, x and x' lie on its side
  // too, and all three round alike. Below 2^52, y - floor(y) is exact.
  if (decimals < 0 || decimals > 15) return false;
  const double y =
      magnitude * static_cast<double>(kPowersOfTen[static_cast<std::size_t>(decimals)]);
  if (!(y < 0x1p52)) return false;
  const double whole = std::floor(y);
  const double fraction = y - whole;
  if (!(std::fabs(fraction - 0.5) > y * 0x1p-49)) return false;
  units = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
  return true;
}

// Trailing zeros dropped (exponent raised), so the last digit is 1 to 9.
Decimal StripZeros(Decimal value);

// floor(n / 10^k) for n < 2^57 (every significand here is below 10^17)
// and 0 <= k <= 19.
std::uint64_t DivideByPowerOfTen(std::uint64_t n, int k);

// The number of decimal digits of the significand (0 for zero). In the
// header, like the digits below: a field of a row needs both, and a call
// would cost more than the work.
inline int DigitCount(std::uint64_t significand) {
  // bit_width x log10(2) is the count or one less.
  const int estimate = static_cast<int>(std::bit_width(significand)) * 1233 >> 12;
  return estimate + (significand >= kPowersOfTen[static_cast<std::size_t>(estimate)] ? 1 : 0);
}

// The significand's digits, most significant first ("" for zero).
class Digits {
 public:
  explicit Digits(std::uint64_t significand) {
    // Two digits a step: half the chain of dependent divisions.
    static constexpr char kPairs[] =
        "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243"
        "4445464748495051525354555657585960616263646566676869707172737475767778798081828384858687"
        "888990919293949596979899";
    for (; significand >= 10; significand /= 100) {
      const std::size_t pair = 2 * static_cast<std::size_t>(significand % 100);
      chars_[--begin_] = kPairs[pair + 1];
      chars_[--begin_] = kPairs[pair];
    }
    if (significand != 0) chars_[--begin_] = static_cast<char>('0' + significand);
  }
  std::string_view View() const { return {chars_.data() + begin_, chars_.size() - begin_}; }

 private:
  std::array<char, 20> chars_{};
  std::size_t begin_ = 20;
};

// The digits of an exponent's magnitude, at least two ("07", "100").
std::string ExponentDigits(int power);

}  // namespace text::decimal
