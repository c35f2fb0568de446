#include "statistics/number_format.h"

#include <charconv>
#include <cmath>

namespace statistics {
namespace {

template <typename... Format>
std::string ToChars(double v, Format... format) {
  char buf[400];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, format...);
  if (ec != std::errc()) return "?";
  return std::string(buf, end);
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
  const std::string text = SingleText(v);
  double back = v;
  std::from_chars(text.data(), text.data() + text.size(), back);
  return back;
}

}  // namespace statistics
