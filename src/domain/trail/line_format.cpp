// Writing the key=value lines, with the escapes that keep a line one line.
#include "trail/line_format.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "line_chars.h"
#include "text/utf8.h"

namespace trail {
namespace {

std::string Hex2(unsigned char c) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", c);
  return text;
}

std::string Hex4(char32_t u) {
  char text[12];
  std::snprintf(text, sizeof text, "\\u%04X", static_cast<unsigned>(u));
  return text;
}

void Check(bool ok, const char* what, std::string_view text) {
  if (!ok)
    throw std::invalid_argument(std::string("trail line: bad ") + what + " '" + std::string(text) +
                                "'");
}

}  // namespace

const std::string* Line::Find(std::string_view key) const {
  for (const Field& f : Fields)
    if (f.Key == key) return &f.Value;
  return nullptr;
}

std::optional<long> Line::WholeNumber(std::string_view key) const {
  const std::string* text = Find(key);
  if (text == nullptr) return std::nullopt;
  long n = 0;
  const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), n);
  if (ec != std::errc() || end != text->data() + text->size() || n < 1) return std::nullopt;
  return n;
}

namespace {

// Appends `value` with every control byte, byte that is not UTF-8 and
// character that could end or turn a line escaped; in a line value also
// the quote, the backslash and the usual short escapes.
void AppendEscaped(std::string& out, std::string_view value, bool line_value) {
  std::size_t i = 0;
  while (i < value.size()) {
    const unsigned char c = static_cast<unsigned char>(value[i]);
    const char* named = nullptr;
    if (line_value) {
      switch (c) {
        case '"':
          named = "\\\"";
          break;
        case '\\':
          named = "\\\\";
          break;
        case '\n':
          named = "\\n";
          break;
        case '\r':
          named = "\\r";
          break;
        case '\t':
          named = "\\t";
          break;
        default:
          break;
      }
    }
    if (named != nullptr) {
      out += named;
      ++i;
    } else if (c < 0x20 || c == 0x7F) {
      out += Hex2(c);
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else if (const std::optional<text::Utf8Char> u = text::DecodeUtf8(value.substr(i)); !u) {
      out += Hex2(c);
      ++i;
    } else {
      if (NeedsUnicodeEscape(u->CodePoint))
        out += Hex4(u->CodePoint);
      else
        out.append(value.substr(i, u->Length));
      i += u->Length;
    }
  }
}

}  // namespace

std::string QuoteValue(std::string_view value) {
  if (IsBare(value)) return std::string(value);
  std::string out = "\"";
  AppendEscaped(out, value, true);
  return out + "\"";
}

std::string ShownText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendEscaped(out, text, false);
  return out;
}

std::string FormatLine(const Line& line) {
  Check(IsTimeToken(line.Time), "time", line.Time);
  Check(IsEventName(line.Event), "event", line.Event);
  std::string out = line.Time + " " + line.Event;
  for (const Field& f : line.Fields) {
    Check(IsKey(f.Key), "key", f.Key);
    out += " " + f.Key + "=" + QuoteValue(f.Value);
  }
  return out;
}

}  // namespace trail
