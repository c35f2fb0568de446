#include "terminal_keys.h"

#include <curses.h>

#include <algorithm>

#include "text/cp437.h"
#include "text/utf8.h"

namespace platform {
namespace {

console::Key Scan(int code) { return console::Key{'\0', static_cast<char>(code)}; }

// Function keys as curses numbers them (xterm style): F1-F12, then
// Shift+F1-F12 as F13-F24, Ctrl as F25-F36, Alt as F49-F60.
std::optional<int> FunctionScanCode(int n) {
  if (n < 1) return std::nullopt;
  int group = (n - 1) / 12;                              // 0 plain, 1 shift, 2 ctrl, 4 alt
  int key = (n - 1) % 12;                                // 0 = F1
  static constexpr int kBase[] = {59, 84, 94, -1, 104};  // F1 of each group
  static constexpr int kF11[] = {133, 135, 137, -1, 139};
  if (group > 4 || kBase[group] < 0) return std::nullopt;
  return key < 10 ? kBase[group] + key : kF11[group] + (key - 10);
}

struct NamedKey {
  std::string_view name;
  int scan;
};

// Modified cursor keys known to terminfo by name: 2 Shift, 3 Alt, 5 Ctrl.
constexpr NamedKey kNamedKeys[] = {
    {"kLFT5", 115}, {"kRIT5", 116}, {"kEND5", 117}, {"kNXT5", 118}, {"kHOM5", 119}, {"kPRV5", 132},
    {"kUP5", 141},  {"kDN5", 145},  {"kIC5", 146},  {"kDC5", 147},  {"kUP", 72},    {"kDN", 80},
    {"kLFT3", 155}, {"kRIT3", 157}, {"kUP3", 152},  {"kDN3", 160},  {"kHOM3", 151}, {"kEND3", 159},
    {"kPRV3", 153}, {"kNXT3", 161}, {"kIC3", 162},  {"kDC3", 163},
};

}  // namespace

std::optional<console::Key> DecodeRead(bool is_key_code, char32_t value, std::string_view name) {
  if (is_key_code) return MapCursesKey(static_cast<int>(value), name);
  return MapTypedChar(value);
}

namespace {

constexpr std::uint8_t kEsc = 27;

}  // namespace

KeyDecoder::KeyDecoder(std::vector<KeySequence> sequences) {
  for (KeySequence& s : sequences)
    if (s.bytes.size() >= 2 && static_cast<std::uint8_t>(s.bytes[0]) == kEsc)
      sequences_.push_back(std::move(s));
  std::stable_sort(sequences_.begin(), sequences_.end(),
                   [](const KeySequence& a, const KeySequence& b) { return a.bytes < b.bytes; });
}

void KeyDecoder::Feed(std::string_view bytes, const Sink& sink) {
  for (char c : bytes) FeedByte(static_cast<std::uint8_t>(c), sink);
}

void KeyDecoder::Emit(std::optional<console::Key> key, const Sink& sink) {
  if (key) sink(std::move(*key));
}

void KeyDecoder::FeedByte(std::uint8_t b, const Sink& sink) {
  if (!held_.empty()) {
    held_.push_back(static_cast<char>(b));
    Resolve(false, sink);
    return;
  }
  if (!utf8_.empty()) {
    if ((b & 0xC0u) == 0x80u) {
      utf8_.push_back(static_cast<char>(b));
      if (utf8_.size() < utf8_length_) return;
      if (std::optional<text::Utf8Char> c = text::DecodeUtf8(utf8_))
        Emit(MapTypedChar(c->CodePoint), sink);
      utf8_.clear();
      return;
    }
    utf8_.clear();  // broken off: the byte begins something new
  }
  if (b == kEsc) {
    held_.push_back(static_cast<char>(b));
    return;
  }
  if (b < 0x80) {
    Emit(MapTypedChar(b), sink);
    return;
  }
  if ((utf8_length_ = text::Utf8Length(b)) != 0) utf8_.push_back(static_cast<char>(b));
  // Any other byte is no character of a UTF-8 terminal: ignored.
}

void KeyDecoder::Resolve(bool final, const Sink& sink) {
  auto first = std::lower_bound(
      sequences_.begin(), sequences_.end(), held_,
      [](const KeySequence& s, const std::string& bytes) { return s.bytes < bytes; });
  const bool exact = first != sequences_.end() && first->bytes == held_;
  auto next = exact ? first + 1 : first;
  const bool longer = next != sequences_.end() && next->bytes.size() > held_.size() &&
                      next->bytes.compare(0, held_.size(), held_) == 0;
  if (longer && !final) return;  // the rest may still come
  if (exact) {
    held_.clear();
    Emit(MapCursesKey(first->code, first->name), sink);
    return;
  }
  if (longer) {
    // The delay passed inside a sequence: Esc, then the rest as typed.
  } else if (!final && held_.size() == 1) {
    return;  // a lone ESC: no terminal key begins otherwise, wait for more
  }
  const std::string rest = held_.substr(1);
  held_.clear();
  Emit(MapTypedChar(kEsc), sink);
  for (char c : rest) FeedByte(static_cast<std::uint8_t>(c), sink);
}

void KeyDecoder::Flush(const Sink& sink) {
  while (!held_.empty()) Resolve(true, sink);
}

PendingKeys::Added PendingKeys::Add(console::Key key) {
  if (keys_.size() >= kCapacity) {
    if (overflowed_) return Added::Dropped;
    overflowed_ = true;
    return Added::DroppedFirst;
  }
  keys_.push_back(std::move(key));
  return Added::Kept;
}

std::optional<console::Key> PendingKeys::Take() {
  if (keys_.empty()) return std::nullopt;
  console::Key key = std::move(keys_.front());
  keys_.pop_front();
  if (keys_.empty()) overflowed_ = false;
  return key;
}

void PendingKeys::Clear() {
  keys_.clear();
  overflowed_ = false;
}

std::optional<console::Key> MapTypedChar(char32_t c) {
  if (c == U'\r' || c == U'\n') return console::Key(1, '\r');
  if (c == 127 || c == 8) return console::Key(1, '\b');
  if (c < 32) return console::Key(1, static_cast<char>(c));
  std::optional<std::uint8_t> byte = text::UnicodeToCp437(c);
  if (!byte || *byte == 0) return std::nullopt;
  return console::Key(1, static_cast<char>(*byte));
}

std::optional<console::Key> MapCursesKey(int code, std::string_view name) {
  if (code >= KEY_F(1) && code <= KEY_F(60)) {
    std::optional<int> scan = FunctionScanCode(code - KEY_F0);
    if (!scan) return std::nullopt;
    return Scan(*scan);
  }
  switch (code) {
    case KEY_ENTER:
      return console::Key(1, '\r');
    case KEY_BACKSPACE:
      return console::Key(1, '\b');
    case KEY_HOME:
    case KEY_SHOME:
    case KEY_A1:
      return Scan(71);
    case KEY_UP:
    case KEY_SR:  // Shift+Up
      return Scan(72);
    case KEY_PPAGE:
    case KEY_SPREVIOUS:
    case KEY_A3:
      return Scan(73);
    case KEY_LEFT:
    case KEY_SLEFT:
      return Scan(75);
    case KEY_B2:
      return Scan(76);
    case KEY_RIGHT:
    case KEY_SRIGHT:
      return Scan(77);
    case KEY_END:
    case KEY_SEND:
    case KEY_C1:
      return Scan(79);
    case KEY_DOWN:
    case KEY_SF:  // Shift+Down
      return Scan(80);
    case KEY_NPAGE:
    case KEY_SNEXT:
    case KEY_C3:
      return Scan(81);
    case KEY_IC:
    case KEY_SIC:
      return Scan(82);
    case KEY_DC:
    case KEY_SDC:
      return Scan(83);
    case KEY_BTAB:
      return Scan(15);
    default:
      break;
  }
  for (const NamedKey& key : kNamedKeys)
    if (key.name == name) return Scan(key.scan);
  return std::nullopt;
}

}  // namespace platform
