#include "support/fakes.h"

#include "text/cp437.h"

namespace support {

void FakeKeyboard::Type(std::string_view text, long after_ms) {
  for (char c : text) keys_.push_back({console::Key(1, c), now_ms_ + after_ms});
}

void FakeKeyboard::TypeScan(int scan_code, long after_ms) {
  console::Key k;
  k.push_back('\0');
  k.push_back(static_cast<char>(scan_code));
  keys_.push_back({k, now_ms_ + after_ms});
}

void FakeKeyboard::TypeUtf8(std::string_view text, long after_ms) {
  Type(text::Utf8ToCp437(text), after_ms);
}

std::optional<console::Key> FakeKeyboard::TakeKey() {
  if (keys_.empty() || keys_.front().at_ms > now_ms_) return std::nullopt;
  console::Key k = keys_.front().key;
  keys_.pop_front();
  return k;
}

bool FakeKeyboard::WaitForKey(std::optional<std::chrono::milliseconds> timeout) {
  if (!keys_.empty() && keys_.front().at_ms <= now_ms_) return true;
  if (!timeout) {
    if (keys_.empty()) throw ScriptEnded{};
    now_ms_ = keys_.front().at_ms;
    return true;
  }
  long deadline = now_ms_ + static_cast<long>(timeout->count());
  if (!keys_.empty() && keys_.front().at_ms <= deadline) {
    now_ms_ = keys_.front().at_ms;
    return true;
  }
  now_ms_ = deadline;
  return false;
}

void FakeKeyboard::DiscardTyped() {
  ++discards_;
  if (!honour_discards_) return;
  while (!keys_.empty() && keys_.front().at_ms <= now_ms_) keys_.pop_front();
}

std::string TestConsole::Row(int line) const {
  std::string bytes = con.Model().RowBytes(line);
  while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
  return text::Cp437ToUtf8(bytes);
}

std::string TestConsole::Rows(int first, int last) const {
  std::string out;
  for (int l = first; l <= last; ++l) {
    if (l > first) out += '\n';
    out += Row(l);
  }
  return out;
}

}  // namespace support
