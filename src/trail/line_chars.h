// The character classes of the line format, and UTF-8 decoding.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace trail {

// A value that needs no quotes: non-empty, letters, digits and . _ : / + -.
bool IsBare(std::string_view value);
// A key: a lower-case letter, then lower-case letters, digits and "-".
bool IsKey(std::string_view key);
// An event name: lower-case letters and "-", starting with a letter.
bool IsEventName(std::string_view name);
// "2025-03-07T14:05:09+01:00".
bool IsTimeToken(std::string_view text);

struct Utf8Char {
  char32_t CodePoint;
  std::size_t Length;  // bytes
};
// The character at the start of `bytes`, when they begin with a valid
// UTF-8 sequence (shortest form, no surrogate, at most U+10FFFF).
std::optional<Utf8Char> DecodeUtf8(std::string_view bytes);

// Characters that a viewer may take as a line end or that reorder or hide
// text: C1 controls, U+2028/U+2029, direction marks and overrides, U+FEFF.
bool NeedsUnicodeEscape(char32_t u);

}  // namespace trail
