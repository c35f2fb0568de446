/*
 * Writes JSON pieces (strings, numbers, keys and typed table values) onto the end of the caller's
 * string, so an object can be built in one buffer. AppendJsonValue picks the writer by the type
 * that tables::JsonForm gives, and AppendJsonKey is a string and its colon. Commas and brackets
 * are left to the caller.
 */
#include "export/json_text.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace exporter {

void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  // One pass for the ASCII texts nearly all are; beyond ASCII the
  // library's own writer decides, invalid sequences and all.
  const std::size_t start = out.size();
  out += '"';
  std::size_t plain = 0;  // the start of the run not yet written
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) continue;
    if (c >= 0x80) {
      // Takes back the opening quote and what was escaped so far, since dump writes the whole text
      // again with its own quotes. What the caller had in `out` before stays.
      out.resize(start);
      out += nlohmann::json(std::string(text))
                 .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      return;
    }
    // The run before the escaped character goes out in one piece: for ab"c that is ab, then \",
    // and c follows after the loop.
    out.append(text.data() + plain, i - plain);
    plain = i + 1;
    out += '\\';
    switch (c) {
      case '"':
        out += '"';
        break;
      case '\\':
        out += '\\';
        break;
      case '\b':
        out += 'b';
        break;
      case '\f':
        out += 'f';
        break;
      case '\n':
        out += 'n';
        break;
      case '\r':
        out += 'r';
        break;
      case '\t':
        out += 't';
        break;
      default:
        out += "u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
        break;
    }
  }
  out.append(text.data() + plain, text.size() - plain);
  out += '"';
}

void AppendJsonNumber(std::string& out, double value) {
  // JSON has no form for NaN or infinity.
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char buf[64];
  char* end = nlohmann::detail::to_chars(buf, buf + sizeof buf, value);
  // No terminating zero is written, so the length comes from the returned end.
  out.append(buf, static_cast<std::size_t>(end - buf));
}

void AppendJsonInteger(std::string& out, long long value) {
  char buf[24];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, r.ptr);
}

void AppendJsonValue(std::string& out, const tables::Value& value) {
  std::visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::nullptr_t>)
          out += "null";
        else if constexpr (std::is_same_v<T, std::string_view>)
          AppendJsonString(out, x);
        else if constexpr (std::is_same_v<T, long long>)
          AppendJsonInteger(out, x);
        else
          AppendJsonNumber(out, x);
      },
      tables::JsonForm(value));
}

void AppendJsonKey(std::string& out, std::string_view name) {
  AppendJsonString(out, name);
  out += ':';
}

}  // namespace exporter
