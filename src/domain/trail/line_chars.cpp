#include "line_chars.h"

namespace trail {
namespace {

constexpr bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsLetter(char c) { return IsLower(c) || (c >= 'A' && c <= 'Z'); }

constexpr bool IsBareChar(char c) {
  return IsLetter(c) || IsDigit(c) || c == '.' || c == '_' || c == ':' || c == '/' || c == '+' ||
         c == '-';
}

// One look-up per character: the manifest and the log hold long digests.
struct BareChars {
  bool Of[256] = {};
  constexpr BareChars() {
    for (int c = 0; c < 256; ++c) Of[c] = IsBareChar(static_cast<char>(c));
  }
};
constexpr BareChars kBareChars;

}  // namespace

bool IsBare(std::string_view value) {
  if (value.empty()) return false;
  for (char c : value)
    if (!kBareChars.Of[static_cast<unsigned char>(c)]) return false;
  return true;
}

bool IsKey(std::string_view key) {
  if (key.empty() || !IsLower(key[0])) return false;
  for (char c : key)
    if (!(IsLower(c) || IsDigit(c) || c == '-')) return false;
  return true;
}

bool IsEventName(std::string_view name) {
  if (name.empty() || !IsLower(name[0])) return false;
  for (char c : name)
    if (!(IsLower(c) || c == '-')) return false;
  return true;
}

bool IsTimeToken(std::string_view text) {
  static constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd+dd:dd";
  if (text.size() != kShape.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char want = kShape[i];
    const char c = text[i];
    if (want == 'd') {
      if (!IsDigit(c)) return false;
    } else if (want == '+') {
      if (c != '+' && c != '-') return false;
    } else if (c != want) {
      return false;
    }
  }
  return true;
}

bool NeedsUnicodeEscape(char32_t u) {
  // The direction marks are the whole Bidi_Control set: U+061C, U+200E,
  // U+200F, U+202A to U+202E and U+2066 to U+2069.
  return (u >= 0x80 && u <= 0x9F) || u == 0x2028 || u == 0x2029 || u == 0x061C || u == 0x200E ||
         u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0xFEFF;
}

}  // namespace trail
