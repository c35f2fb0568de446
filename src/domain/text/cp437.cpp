#include "text/cp437.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "text/utf8.h"

namespace text {

namespace {

// The glyph of each code: the PC graphics for 1..31 and 127, plain ASCII for
// 32..126 and the standard code page for 128..255. Code 0 shows as a blank.
constexpr std::array<char32_t, 256> kGlyphs = {
    // 0..15
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  //
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //
    // 16..31
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  //
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  //
    // 32..127
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  //
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  //
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  //
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  //
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  //
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  //
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  //
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  //
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  //
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  //
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  //
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  //
    // 128..159
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  //
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  //
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    // 160..191
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  //
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  //
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    // 192..223
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  //
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  //
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    // 224..255
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  //
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  //
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

// Look-alikes a keyboard or a pasted text may deliver for a glyph of the
// code page (Greek beta and mu, the ohm sign, the other phi, the element sign).
struct Alias {
  char32_t From;
  std::uint8_t To;
};
constexpr std::array<Alias, 5> kAliases = {{
    {0x03B2, 225},
    {0x03BC, 230},
    {0x2126, 234},
    {0x03D5, 237},
    {0x2208, 238},
}};

// Decodes one UTF-8 sequence at text[i]; advances i. Malformed input gives
// nullopt and advances by one byte.
std::optional<char32_t> DecodeAt(std::string_view text, std::size_t& i) {
  const std::optional<Utf8Char> c = DecodeUtf8(text.substr(i));
  i += c ? c->Length : 1;
  if (!c) return std::nullopt;
  return c->CodePoint;
}

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t c) { return kGlyphs[c]; }

std::optional<std::uint8_t> UnicodeToCp437(char32_t u) {
  // Plain ASCII, control codes included, is the code itself (ENTER, Esc).
  if (u < 0x80) return static_cast<std::uint8_t>(u);
  for (int c = 1; c < 256; ++c) {
    if (kGlyphs[c] == u && (c < 32 || c > 126)) return static_cast<std::uint8_t>(c);
  }
  for (const Alias& a : kAliases) {
    if (a.From == u) return a.To;
  }
  return std::nullopt;
}

std::string Utf8(char32_t u) {
  std::string out;
  AppendUtf8(out, u);
  return out;
}

void AppendUtf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out.push_back(static_cast<char>(u));
  } else if (u < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (u >> 6)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else if (u < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (u >> 12)));
    out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (u >> 18)));
    out.push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  }
}

bool PrintableAscii(std::string_view bytes) {
  // Eight bytes a step: a byte below 32 borrows into its top bit when 32 is
  // taken off (and had that bit clear), a byte above 126 reaches it when 1
  // is added (or had it set); either test of a word is exact for "some
  // byte", though not for which.
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kTops = 0x8080808080808080u;
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t x = 0;
    std::memcpy(&x, bytes.data() + i, 8);
    if ((((x - 32 * kOnes) & ~x) | ((x + kOnes) | x)) & kTops) return false;
  }
  for (; i < bytes.size(); ++i) {
    if (static_cast<std::uint8_t>(bytes[i] - ' ') >= 95) return false;
  }
  return true;
}

void AppendCp437AsUtf8(std::string& out, std::string_view bytes) {
  auto plain = [](char b) {
    const auto c = static_cast<std::uint8_t>(b);
    return c >= 32 && c < 127;
  };
  // Printable ASCII is its own glyph, and almost every text is nothing
  // else: such runs are copied whole.
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t j = i;
    while (j < bytes.size() && plain(bytes[j])) ++j;
    out.append(bytes.data() + i, j - i);
    if (j < bytes.size()) AppendUtf8(out, kGlyphs[static_cast<std::uint8_t>(bytes[j++])]);
    i = j;
  }
}

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  AppendCp437AsUtf8(out, bytes);
  return out;
}

std::string Utf8ToCp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::optional<char32_t> u = DecodeAt(utf8, i);
    const std::optional<std::uint8_t> c = u ? UnicodeToCp437(*u) : std::nullopt;
    out.push_back(c ? static_cast<char>(*c) : '?');
  }
  return out;
}

}  // namespace text
