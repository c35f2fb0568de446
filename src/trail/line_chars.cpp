#include "line_chars.h"

namespace trail {
namespace {

bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return IsLower(c) || (c >= 'A' && c <= 'Z'); }

}  // namespace

bool IsBare(std::string_view value) {
  if (value.empty()) return false;
  for (char c : value)
    if (!(IsLetter(c) || IsDigit(c) || c == '.' || c == '_' || c == ':' || c == '/' || c == '+' ||
          c == '-'))
      return false;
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

std::optional<Utf8Char> DecodeUtf8(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  const unsigned char b0 = static_cast<unsigned char>(bytes[0]);
  std::size_t length;
  char32_t u;
  if (b0 < 0x80) return Utf8Char{b0, 1};
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    u = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    u = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    u = b0 & 0x07;
  } else {
    return std::nullopt;
  }
  if (bytes.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    u = (u << 6) | (b & 0x3F);
  }
  const bool shortest = (length == 3 && u >= 0x800) || (length == 4 && u >= 0x10000) || length == 2;
  if (!shortest || (u >= 0xD800 && u <= 0xDFFF) || u > 0x10FFFF) return std::nullopt;
  return Utf8Char{u, length};
}

bool NeedsUnicodeEscape(char32_t u) {
  // The direction marks are the whole Bidi_Control set: U+061C, U+200E,
  // U+200F, U+202A to U+202E and U+2066 to U+2069.
  return (u >= 0x80 && u <= 0x9F) || u == 0x2028 || u == 0x2029 || u == 0x061C || u == 0x200E ||
         u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0xFEFF;
}

}  // namespace trail
