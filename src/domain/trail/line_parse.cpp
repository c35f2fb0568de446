// Reading the key=value lines back. Strict: a line that the writer could
// not have written is reported, with what is wrong in it.
#include <algorithm>
#include <optional>

#include "line_chars.h"
#include "text/cp437.h"
#include "text/utf8.h"
#include "trail/line_format.h"

namespace trail {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<unsigned> HexNumber(std::string_view digits) {
  unsigned v = 0;
  for (char c : digits) {
    const int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    v = v * 16 + static_cast<unsigned>(d);
  }
  return v;
}

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  ParsedLine Parse() {
    ParsedLine out;
    out.Value.Time = Token();
    if (!IsTimeToken(out.Value.Time)) return Fail("no time at the start of the line");
    if (!Space()) return Fail("no event after the time");
    out.Value.Event = Token();
    if (!IsEventName(out.Value.Event)) return Fail("no event name after the time");
    while (at_ < text_.size()) {
      if (!Space()) return Fail("a space out of place");
      Field f;
      const std::size_t eq = text_.find('=', at_);
      if (eq == std::string_view::npos) return Fail("a field without \"=\"");
      f.Key = std::string(text_.substr(at_, eq - at_));
      if (!IsKey(f.Key)) return Fail("a field name that is not one: \"" + f.Key + "\"");
      at_ = eq + 1;
      std::optional<std::string> value = Value();
      if (!value) return Fail(error_ + " in field " + f.Key);
      f.Value = std::move(*value);
      out.Value.Fields.push_back(std::move(f));
    }
    return out;
  }

 private:
  ParsedLine Fail(std::string why) {
    ParsedLine out;
    out.Error = std::move(why);
    return out;
  }

  std::string Token() {
    const std::size_t end = std::min(text_.find(' ', at_), text_.size());
    std::string t(text_.substr(at_, end - at_));
    at_ = end;
    return t;
  }

  bool Space() {
    if (at_ >= text_.size() || text_[at_] != ' ') return false;
    ++at_;
    return at_ < text_.size() && text_[at_] != ' ';
  }

  std::optional<std::string> Value() {
    if (at_ < text_.size() && text_[at_] == '"') return Quoted();
    std::string bare = Token();
    if (!IsBare(bare)) {
      error_ = "a value that needs quotes";
      return std::nullopt;
    }
    return bare;
  }

  std::optional<std::string> Quoted() {
    ++at_;
    std::string out;
    while (at_ < text_.size()) {
      const unsigned char c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        ++at_;
        if (at_ < text_.size() && text_[at_] != ' ') return Bad("text after closing quotes");
        return out;
      }
      if (c == '\\') {
        if (!Escape(out)) return std::nullopt;
        continue;
      }
      if (c < 0x20 || c == 0x7F) return Bad("a control character");
      if (c < 0x80) {
        out += static_cast<char>(c);
        ++at_;
        continue;
      }
      const std::optional<text::Utf8Char> u = text::DecodeUtf8(text_.substr(at_));
      if (!u) return Bad("a byte that is not UTF-8");
      if (NeedsUnicodeEscape(u->CodePoint)) return Bad("an unescaped line or direction mark");
      out.append(text_.substr(at_, u->Length));
      at_ += u->Length;
    }
    return Bad("quotes that are not closed");
  }

  bool Escape(std::string& out) {
    if (at_ + 1 >= text_.size()) return Refuse("a lone backslash");
    const char e = text_[at_ + 1];
    at_ += 2;
    switch (e) {
      case '"':
        out += '"';
        return true;
      case '\\':
        out += '\\';
        return true;
      case 'n':
        out += '\n';
        return true;
      case 'r':
        out += '\r';
        return true;
      case 't':
        out += '\t';
        return true;
      case 'x':
      case 'u': {
        const std::size_t digits = e == 'x' ? 2 : 4;
        std::optional<unsigned> v;
        if (at_ + digits <= text_.size()) v = HexNumber(text_.substr(at_, digits));
        if (!v) return Refuse("a bad \\x or \\u escape");
        at_ += digits;
        if (e == 'x')
          out += static_cast<char>(*v);
        else
          out += text::Utf8(static_cast<char32_t>(*v));
        return true;
      }
      default:
        return Refuse("an unknown escape");
    }
  }

  std::optional<std::string> Bad(const char* why) {
    error_ = why;
    return std::nullopt;
  }
  bool Refuse(const char* why) {
    error_ = why;
    return false;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::string error_;
};

}  // namespace

ParsedLine ParseLine(std::string_view text) { return Reader(text).Parse(); }

}  // namespace trail
