// Exact decimal digits of binary reals, and decimal rounding half up.
// Private to the console library: the text rules build on it.
#pragma once

#include <string>

namespace console::decimal {

// digits x 10^exponent. digits has no leading zero; empty digits is zero.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// The exact decimal value of a finite, non-negative double, every digit
// (up to 767 significant digits). Trailing zeros are dropped.
Decimal ExactDigits(double magnitude);

// The finite, non-negative value rounded half up at its 16th significant
// digit, computed from the exact digits (never from a binary rounding).
// Zero gives an empty Decimal; otherwise at most 16 digits.
Decimal Expansion16(double magnitude);

// Rounded half up to at most n >= 1 significant digits (a digit 5 or more
// in position n + 1 rounds up); a carry out keeps n digits, exponent + 1.
Decimal RoundSignificant(const Decimal& value, int n);

// Rounded half up to a multiple of 10^place (the digit at 10^(place - 1)
// decides). May give zero (empty digits).
Decimal RoundAtPlace(const Decimal& value, int place);

// Trailing zeros dropped (exponent raised), so digits ends in 1 to 9.
Decimal StripZeros(Decimal value);

// The digit ('0' to '9') standing at 10^place.
char DigitAt(const Decimal& value, int place);

// The digits of an exponent's magnitude, at least two ("07", "100").
std::string ExponentDigits(int power);

}  // namespace console::decimal
