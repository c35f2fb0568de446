#include "statistics/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

namespace statistics {
namespace {

template <typename... Format>
std::string ToChars(double v, Format... format) {
  char buf[400];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, format...);
  if (ec != std::errc()) return "?";
  return std::string(buf, end);
}

// The value of a shortest decimal text ("-12.5", "3.1e-05") when its digits
// make an integer exact in a double and its power of ten is exact too: one
// multiplication or division of two exact doubles, correctly rounded as a
// full decimal reading would be. Empty for a text it cannot do so.
std::optional<double> ExactDecimal(std::string_view text) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  std::size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  std::uint64_t digits = 0;
  int count = 0, power = 0;
  bool point = false;
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] == '.') {
      point = true;
      continue;
    }
    if (text[i] < '0' || text[i] > '9' || ++count > 15) return std::nullopt;
    digits = digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
    if (point) --power;
  }
  if (i < text.size()) {
    int e = 0;
    if (i + 1 < text.size() && text[i + 1] == '+') ++i;
    if (std::from_chars(text.data() + i + 1, text.data() + text.size(), e).ptr !=
        text.data() + text.size())
      return std::nullopt;
    power += e;
  }
  if (power < -22 || power > 22) return std::nullopt;
  const double m = static_cast<double>(digits);
  const double exact = power < 0 ? m / kPowers[-power] : m * kPowers[power];
  return negative ? -exact : exact;
}

}  // namespace

std::string FixedText(double v, int decimals) {
  std::string s = ToChars(v, std::chars_format::fixed, decimals);
  // A value that rounds to zero is shown without a sign.
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

std::string SignificantText(double v, int digits) {
  if (v == 0.0 || !std::isfinite(v)) return FixedText(v, digits - 1);
  const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(v))));
  // Rounding can carry into the next power of ten (9.9996 -> 10.00).
  const double scale = std::pow(10.0, digits - 1 - magnitude);
  const double rounded = std::round(std::fabs(v) * scale) / scale;
  const int m = static_cast<int>(std::floor(std::log10(rounded)));
  const int decimals = digits - 1 - m;
  return FixedText(v, decimals > 0 ? decimals : 0);
}

std::string ExactText(double v) { return ToChars(v); }

std::string SingleText(double v) {
  const float f = static_cast<float>(v);
  if (!std::isfinite(f)) return ToChars(v);
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
  if (ec != std::errc()) return "?";
  return std::string(buf, end);
}

double SingleValue(double v) {
  const float f = static_cast<float>(v);
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
  if (std::isfinite(f) && ec == std::errc())
    if (const std::optional<double> exact = ExactDecimal(std::string_view(buf, end - buf)))
      return *exact;
  const std::string text = SingleText(v);
  double back = v;
  std::from_chars(text.data(), text.data() + text.size(), back);
  return back;
}

}  // namespace statistics
