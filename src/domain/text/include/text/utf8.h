// Reading UTF-8: one character at a time, strictly (RFC 3629).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace text {

// The length in bytes of the UTF-8 sequence that `lead` begins: 1 for
// ASCII, 2 to 4 for a lead byte (C2..F4), 0 for a byte that begins none.
std::size_t Utf8Length(std::uint8_t lead);

struct Utf8Char {
  char32_t CodePoint;
  std::size_t Length;  // bytes
};
// The character at the start of `bytes`, when they begin with a valid
// UTF-8 sequence (shortest form, no surrogate, at most U+10FFFF); nullopt
// for anything else, including a sequence cut off at the end.
std::optional<Utf8Char> DecodeUtf8(std::string_view bytes);

}  // namespace text
