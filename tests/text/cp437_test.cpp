#include "text/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace text {
namespace {

TEST(Cp437Test, KnownGlyphs) {
  const struct {
    int code;
    char32_t glyph;
  } cases[] = {
      {0, U' '},        {1, U'\u263A'},   {7, U'\u2022'},   {13, U'\u266A'},  {27, U'\u2190'},
      {32, U' '},       {65, U'A'},       {126, U'~'},      {127, U'\u2302'}, {128, U'\u00C7'},
      {176, U'\u2591'}, {186, U'\u2551'}, {187, U'\u2557'}, {188, U'\u255D'}, {200, U'\u255A'},
      {201, U'\u2554'}, {205, U'\u2550'}, {225, U'\u00DF'}, {230, U'\u00B5'}, {237, U'\u03C6'},
      {248, U'\u00B0'}, {254, U'\u25A0'}, {255, U'\u00A0'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(c.code)), c.glyph) << c.code;
  }
}

// Every byte value at every place of texts that fill whole eight-byte words
// and leave a tail: only 32..126 keep a text printable.
TEST(Cp437Test, PrintableAsciiFindsAnyOtherByteAnywhere) {
  EXPECT_TRUE(PrintableAscii(""));
  std::string all;
  for (int c = 32; c <= 126; ++c) all += static_cast<char>(c);
  EXPECT_TRUE(PrintableAscii(all));
  for (char fill : {' ', '~'}) {  // the neighbours at either end of the range
    for (std::size_t length : {1u, 7u, 8u, 9u, 17u}) {
      for (std::size_t at = 0; at < length; ++at) {
        for (int c = 0; c < 256; ++c) {
          std::string text(length, fill);
          text[at] = static_cast<char>(c);
          ASSERT_EQ(PrintableAscii(text), c >= 32 && c <= 126)
              << "byte " << c << " at " << at << " of " << length;
        }
      }
    }
  }
}

TEST(Cp437Test, TableIsAnInjectiveMapWithoutControlCodes) {
  std::set<char32_t> seen;
  for (int c = 1; c < 256; ++c) {
    const char32_t u = Cp437ToUnicode(static_cast<std::uint8_t>(c));
    EXPECT_FALSE(u < 0x20 || (u >= 0x7F && u < 0xA0)) << c;
    EXPECT_TRUE(seen.insert(u).second) << "duplicate glyph for " << c;
    if (c >= 32 && c <= 126) {
      EXPECT_EQ(u, static_cast<char32_t>(c));
    }
    EXPECT_EQ(UnicodeToCp437(u), c) << c;
  }
  // Code 0 is shown as a blank, the only glyph two codes share.
  EXPECT_EQ(Cp437ToUnicode(0), U' ');
  EXPECT_EQ(seen.size(), 255u);
}

TEST(Cp437Test, AsciiControlCodesTypeAsThemselves) {
  EXPECT_EQ(UnicodeToCp437(U'\r'), 13);
  EXPECT_EQ(UnicodeToCp437(U'\x1b'), 27);
  EXPECT_EQ(UnicodeToCp437(U'\b'), 8);
  EXPECT_EQ(UnicodeToCp437(0), 0);
}

TEST(Cp437Test, LookAlikesAndMissingCharacters) {
  EXPECT_EQ(UnicodeToCp437(U'\u03BC'), 230);  // Greek mu for the micro sign
  EXPECT_EQ(UnicodeToCp437(U'\u03B2'), 225);
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(U'\U0001F600'), std::nullopt);
}

TEST(Cp437Test, Utf8Encoding) {
  EXPECT_EQ(Utf8(U'A'), "A");
  EXPECT_EQ(Utf8(U'\u00B5'), "\xC2\xB5");
  EXPECT_EQ(Utf8(U'\u2554'), "\xE2\x95\x94");
  EXPECT_EQ(Utf8(U'\U0001F600'), "\xF0\x9F\x98\x80");
}

TEST(Cp437Test, RoundTripThroughUtf8) {
  std::string all;
  for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
  EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(all)), all);
  EXPECT_EQ(Cp437ToUtf8(std::string("\xC9\xCD\xBB", 3)), "╔═╗");
}

TEST(Cp437Test, Utf8ToCp437MarksWhatItCannotTake) {
  EXPECT_EQ(Utf8ToCp437("µm €"), "\xE6m ?");
  // Malformed: a lone continuation byte, a cut sequence, an overlong form.
  EXPECT_EQ(Utf8ToCp437("a\x80"
                        "b"),
            "a?b");
  EXPECT_EQ(Utf8ToCp437("a\xE2\x95"), "a??");
  EXPECT_EQ(Utf8ToCp437("\xC0\xAF"), "??");
}

}  // namespace
}  // namespace text
