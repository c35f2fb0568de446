/*
 * Decodes the single UTF-8 character at the front of a byte view: the lead byte gives the length,
 * each later byte adds six bits.
 */
#include "text/utf8.h"

namespace text {

std::size_t Utf8Length(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  // C0 and C1 could only start overlong forms, so they get 0, as continuation bytes do.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

std::optional<Utf8Char> DecodeUtf8(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  const std::size_t length = Utf8Length(lead);
  if (length == 0 || bytes.size() < length) return std::nullopt;
  if (length == 1) return Utf8Char{lead, 1};
  static constexpr std::uint8_t kLeadBits[] = {0, 0, 0x1F, 0x0F, 0x07};
  char32_t u = lead & kLeadBits[length];
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    u = (u << 6) | (b & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // E0 80 80 passes the loop with u = 0, below 0x800, and is refused here as overlong.
  if (u < kSmallest[length] || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return std::nullopt;
  return Utf8Char{u, length};
}

}  // namespace text
