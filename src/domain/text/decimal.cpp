#include "decimal.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "wide_integer.h"

namespace text::decimal {
namespace {

template <std::size_t count>
constexpr std::array<std::uint64_t, count> Powers(std::uint64_t base) {
  std::array<std::uint64_t, count> powers{};
  std::uint64_t p = 1;
  for (auto& x : powers) {
    x = p;
    p *= base;
  }
  return powers;
}

// 5^0 to 5^27, the largest power of five below 2^63.
constexpr auto kPowersOfFive = Powers<28>(5);

constexpr std::uint64_t kTen15 = kPowersOfTen[15];
constexpr std::uint64_t kTen16 = kPowersOfTen[16];
constexpr std::uint64_t kTen17 = kPowersOfTen[17];

// floor(m x 2^k / 10^q), exactly, for a quotient below 2^61. Written as
// m x 2^(k - q) x 5^-q: a product shifted right when q <= 0, otherwise a
// quotient by 5^q. Fits in 128 bits for every float of usual size; wider
// integers only for the far ends of the double range.
std::uint64_t ScaledDown(std::uint64_t m, int k, int q) {
  const int twos = k - q;
  if (q <= 0) {
    // m x 5^-q: 64 x 64 bits fits in 128 for 5^-q < 2^64 (-q <= 27).
    if (-q <= 27) {
      const unsigned __int128 product =
          static_cast<unsigned __int128>(m) * kPowersOfFive[static_cast<std::size_t>(-q)];
      if (twos >= 0) return static_cast<std::uint64_t>(product << twos);
      if (twos <= -128) return 0;
      return static_cast<std::uint64_t>(product >> -twos);
    }
    WideInteger product(m);
    product.MultiplyByPowerOfFive(-q);
    if (twos >= 0) {
      product.ShiftLeft(twos);
    } else {
      product.ShiftRight(-twos);
    }
    return product.Low();
  }
  // q > 0: the value is at least 10^16, so k - q is positive.
  if (q <= 27 && twos >= 0 && std::bit_width(m) + twos <= 128) {
    const unsigned __int128 numerator = static_cast<unsigned __int128>(m) << twos;
    return static_cast<std::uint64_t>(numerator / kPowersOfFive[static_cast<std::size_t>(q)]);
  }
  WideInteger numerator(m);
  WideInteger denominator(1);
  denominator.MultiplyByPowerOfFive(q);
  if (twos >= 0) {
    numerator.ShiftLeft(twos);
  } else {
    denominator.ShiftLeft(-twos);
  }
  return numerator.Divide(denominator, 60);
}

// Division by a power of ten without a division instruction: for n < 2^57,
// n x ceil(2^(57 + L) / 10^k) >> (57 + L), with L = ceil(log2 10^k), is
// exactly floor(n / 10^k) (Granlund and Montgomery).
struct Reciprocal {
  std::uint64_t multiplier = 0;
  int shift = 0;
};

constexpr std::array<Reciprocal, 20> kReciprocals = [] {
  std::array<Reciprocal, 20> table{};
  for (std::size_t k = 0; k < table.size(); ++k) {
    const std::uint64_t divisor = kPowersOfTen[k];
    const int length = static_cast<int>(std::bit_width(divisor - 1));  // ceil(log2 10^k)
    const int shift = 57 + length;
    const unsigned __int128 top = static_cast<unsigned __int128>(1) << shift;
    table[k] = {static_cast<std::uint64_t>((top + divisor - 1) / divisor), shift};
  }
  return table;
}();

}  // namespace

std::uint64_t DivideByPowerOfTen(std::uint64_t n, int k) {
  const Reciprocal& r = kReciprocals[static_cast<std::size_t>(k)];
  return static_cast<std::uint64_t>((static_cast<unsigned __int128>(n) * r.multiplier) >> r.shift);
}

Decimal Leading17(double magnitude) {
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const auto biased = static_cast<int>(bits >> 52);
  std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  int k = -1074;
  if (biased != 0) {
    m |= std::uint64_t{1} << 52;
    k = biased - 1075;
  }
  // magnitude >= 2^x, so 10^e <= magnitude for e = floor(x log10 2); the
  // first digit stands at 10^e or 10^(e + 1).
  const int x = static_cast<int>(std::bit_width(m)) - 1 + k;
  int q = ((x * 78913) >> 18) - 16;
  std::uint64_t digits = ScaledDown(m, k, q);
  while (digits < kTen16) digits = ScaledDown(m, k, --q);
  if (digits >= kTen17) {
    digits /= 10;  // floor(floor(y) / 10) == floor(y / 10)
    ++q;
  }
  return Decimal{digits, q};
}

Decimal Expansion16(double magnitude) {
  if (magnitude == 0) return Decimal{};
  // RoundSignificant(Leading17(magnitude), 16) with the divisor known.
  const Decimal leading = Leading17(magnitude);
  Decimal result{leading.significand / 10, leading.exponent + 1};
  if (leading.significand % 10 >= 5 && ++result.significand == kTen16) {
    result.significand = kTen15;
    ++result.exponent;
  }
  return result;
}

Decimal StripZeros(Decimal value) {
  if (value.significand == 0) return Decimal{};
  // Whole runs of zeros first: round values ("200", "60") end in many.
  while (value.significand % 10000 == 0) {
    value.significand /= 10000;
    value.exponent += 4;
  }
  while (value.significand % 10 == 0) {
    value.significand /= 10;
    ++value.exponent;
  }
  return value;
}

namespace {

// Drops the last `drop` (1 to 19) digits, rounding half up.
Decimal DropDigits(Decimal value, int drop) {
  const std::uint64_t kept = DivideByPowerOfTen(value.significand, drop - 1);
  return Decimal{kept / 10 + (kept % 10 >= 5 ? 1 : 0), value.exponent + drop};
}

}  // namespace

Decimal RoundSignificant(Decimal value, int n) {
  if (n < 1) n = 1;
  const int drop = DigitCount(value.significand) - n;
  if (drop <= 0) return value;
  Decimal result = DropDigits(value, drop);
  if (result.significand == kPowersOfTen[static_cast<std::size_t>(n)]) {  // 99..9 became 100..0
    result.significand /= 10;
    ++result.exponent;
  }
  return result;
}

Decimal RoundAtPlace(Decimal value, int place) {
  if (value.significand == 0 || value.exponent >= place) return value;
  const long long drop = static_cast<long long>(place) - value.exponent;
  if (drop > DigitCount(value.significand)) return Decimal{};
  return StripZeros(DropDigits(value, static_cast<int>(drop)));
}

std::string ExponentDigits(int power) {
  // Built by appending: an insert at the front trips a false warning of g++ 12.
  const std::string digits = std::to_string(power < 0 ? -static_cast<long long>(power) : power);
  std::string text(digits.size() < 2 ? 1 : 0, '0');
  text += digits;
  return text;
}

}  // namespace text::decimal
