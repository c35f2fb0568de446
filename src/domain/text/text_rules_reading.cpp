// Reading a number out of a text.
//
// Correctly rounded to double precision (ties to even); a value beyond the
// range of double gives plus or minus infinity, one below it 0 (the record
// scanner refuses such fields). "&H"/"&O"/"&" give the unsigned integer of
// the digits; a sign before "&" is not a number, so "-&H1F" gives 0. Never
// a NaN, never a minus zero; time and memory linear in the text's length.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "text/text_rules.h"

namespace text {
namespace {

// A double's halfway points have at most 767 significant digits, so
// digits beyond 800 only matter as "some of them are not zero"; one extra
// nonzero digit stands for them and the rounding stays correct.
constexpr std::size_t kKeptDigits = 800;
// Exponents beyond this give infinity or zero whatever the digits (for texts
// shorter than 10^8 characters); the cap keeps the arithmetic from overflow.
constexpr long long kExponentCap = 100000000;

// Walks the text, skipping blanks wherever they stand.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // The next character that is not a blank, or -1 at the end.
  int Peek() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
    return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1;
  }
  void Next() { ++pos_; }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
  std::string_view text_;
  std::size_t pos_ = 0;
};

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

int DigitValue(int c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v < base ? v : -1;
}

long long Clamp(long long v) {
  if (v > kExponentCap) return kExponentCap;
  if (v < -kExponentCap) return -kExponentCap;
  return v;
}

// "&H..." (base 16) or "&O..." / "&..." (base 8), after the "&". The digits
// become bits, handed to strtod as a hexadecimal float so that a value
// beyond 53 bits is rounded correctly; beyond range it is infinity.
double ReadPowerOfTwoBase(Reader& reader) {
  int base = 8;
  int bitsPerDigit = 3;
  const int c = reader.Peek();
  if (c == 'H' || c == 'h') {
    base = 16;
    bitsPerDigit = 4;
    reader.Next();
  } else if (c == 'O' || c == 'o') {
    reader.Next();
  }
  constexpr std::size_t kKeptBits = 160;
  std::string bits;
  long long droppedBits = 0;
  bool sticky = false;
  for (int v = DigitValue(reader.Peek(), base); v >= 0; v = DigitValue(reader.Peek(), base)) {
    reader.Next();
    for (int b = bitsPerDigit - 1; b >= 0; --b) {
      const bool one = ((v >> b) & 1) != 0;
      if (bits.empty() && !one) continue;  // leading zeros
      if (bits.size() < kKeptBits) {
        bits += one ? '1' : '0';
      } else {
        sticky = sticky || one;
        droppedBits = Clamp(droppedBits + 1);
      }
    }
  }
  if (bits.empty()) return 0;
  if (sticky) {
    bits += '1';
    droppedBits -= 1;
  }
  while (bits.size() % 4 != 0) bits.insert(bits.begin(), '0');
  std::string hex = "0x";
  for (std::size_t i = 0; i < bits.size(); i += 4) {
    const int nibble = (bits[i] - '0') * 8 + (bits[i + 1] - '0') * 4 + (bits[i + 2] - '0') * 2 +
                       (bits[i + 3] - '0');
    hex += "0123456789abcdef"[nibble];
  }
  hex += 'p' + std::to_string(droppedBits);
  return std::strtod(hex.c_str(), nullptr);
}

// The numbers a record holds are short ("3252", "175.3"): when the digits
// make an integer below 2^53 and 10^|exponent| is exact too, one division
// or multiplication of two exact doubles is the correctly rounded value
// itself, with no text handed to strtod.
std::optional<double> ExactQuotient(std::string_view digits, long long exponent) {
  constexpr std::array<double, 23> kExactPowers = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (digits.size() > 15 || exponent < -22 || exponent > 22) return std::nullopt;
  std::uint64_t m = 0;
  for (char c : digits) m = m * 10 + static_cast<std::uint64_t>(c - '0');
  const auto value = static_cast<double>(m);  // exact: below 10^15
  const double power = kExactPowers[static_cast<std::size_t>(exponent < 0 ? -exponent : exponent)];
  return exponent < 0 ? value / power : value * power;
}

}  // namespace

double TextToNumber(std::string_view text) {
  Reader reader(text);
  if (reader.Peek() == '&') {
    reader.Next();
    return ReadPowerOfTwoBase(reader);
  }

  bool negative = false;
  if (reader.Peek() == '+' || reader.Peek() == '-') {
    negative = reader.Peek() == '-';
    reader.Next();
  }

  // value = digits x 10^exponent, digits without leading zeros.
  std::string digits;
  long long exponent = 0;
  bool anyDigit = false;
  bool point = false;
  bool sticky = false;
  for (int c = reader.Peek(); IsDigit(c) || (c == '.' && !point); c = reader.Peek()) {
    reader.Next();
    if (c == '.') {
      point = true;
      continue;
    }
    anyDigit = true;
    if (digits.empty() && c == '0') {
      if (point) exponent = Clamp(exponent - 1);
    } else if (digits.size() < kKeptDigits) {
      digits += static_cast<char>(c);
      if (point) exponent = Clamp(exponent - 1);
    } else {
      sticky = sticky || c != '0';
      if (!point) exponent = Clamp(exponent + 1);
    }
  }
  if (!anyDigit) return 0;

  // An exponent letter counts only when digits follow it.
  const int letter = reader.Peek();
  if (letter == 'E' || letter == 'e' || letter == 'D' || letter == 'd') {
    reader.Next();
    bool exponentNegative = false;
    if (reader.Peek() == '+' || reader.Peek() == '-') {
      exponentNegative = reader.Peek() == '-';
      reader.Next();
    }
    if (IsDigit(reader.Peek())) {
      long long power = 0;
      for (int c = reader.Peek(); IsDigit(c); c = reader.Peek()) {
        reader.Next();
        power = Clamp(power * 10 + (c - '0'));
      }
      exponent = Clamp(exponent + (exponentNegative ? -power : power));
    }
  }

  if (digits.empty()) return 0;  // all zeros
  if (!sticky) {
    if (const std::optional<double> fast = ExactQuotient(digits, exponent)) {
      return negative ? -*fast : *fast;
    }
  }
  if (sticky) {
    digits += '1';
    exponent -= 1;
  }
  // No decimal point in the text handed on: strtod's point follows the locale.
  digits += 'e' + std::to_string(exponent);
  const double magnitude = std::strtod(digits.c_str(), nullptr);
  if (magnitude == 0) return 0;  // below the range: no minus zero
  return negative ? -magnitude : magnitude;
}

}  // namespace text
