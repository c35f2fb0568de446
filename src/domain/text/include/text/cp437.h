// Code page 437 <-> Unicode, as the screen shows it and the keyboard types it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace text {

// The Unicode code point shown for a CP437 byte (0 shows as a blank; 1..31
// and 127 as the PC graphics glyphs). Never a control code.
char32_t Cp437ToUnicode(std::uint8_t c);
// The CP437 byte for a code point, nullopt when the code page lacks it.
std::optional<std::uint8_t> UnicodeToCp437(char32_t u);
// UTF-8 encoding of a code point.
std::string Utf8(char32_t u);
void AppendUtf8(std::string& out, char32_t u);
// A CP437 text shown as UTF-8 glyphs.
std::string Cp437ToUtf8(std::string_view bytes);
// The same, added at the end of `out`.
void AppendCp437AsUtf8(std::string& out, std::string_view bytes);
// Whether every byte is printable ASCII (32..126), each its own glyph in
// UTF-8: such a text needs no conversion.
bool PrintableAscii(std::string_view bytes);
// A UTF-8 text turned into CP437 bytes; characters the code page lacks
// become "?". Used by tests to write expected screens readably.
std::string Utf8ToCp437(std::string_view utf8);

}  // namespace text
