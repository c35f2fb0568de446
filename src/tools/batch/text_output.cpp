#include "batch/text_output.h"

#include "text/cp437.h"

namespace batch {

namespace {
constexpr std::uint8_t kBell = 7;
}

void TextOutput::Put(std::uint8_t c) {
  if (c == kBell) return;
  if (pending_) LineEnd();
  row_.push_back(static_cast<char>(c));
  if (column_ == kColumns) {
    pending_ = true;
  } else {
    ++column_;
  }
}

void TextOutput::PutRun(std::string_view text) {
  // A bell writes nothing and leaves a pending line end pending: such a
  // run goes the slow way.
  bool bell = false;
  for (char c : text) bell |= c == static_cast<char>(kBell);
  if (bell) {
    for (char c : text) Put(static_cast<std::uint8_t>(c));
    return;
  }
  while (!text.empty()) {
    if (pending_) LineEnd();
    // The rest of the row at once.
    const std::size_t room = static_cast<std::size_t>(kColumns - column_ + 1);
    const std::string_view part = text.substr(0, room);
    row_.append(part);
    column_ += static_cast<int>(part.size());
    if (column_ > kColumns) {
      column_ = kColumns;
      pending_ = true;
    }
    text.remove_prefix(part.size());
  }
}

void TextOutput::LineEnd() {
  const std::size_t end = row_.find_last_not_of(' ');
  row_.resize(end == std::string::npos ? 0 : end + 1);
  console::AppendCp437AsUtf8(text_, row_);
  text_ += '\n';
  row_.clear();
  column_ = 1;
  pending_ = false;
}

void TextOutput::Clear() {
  text_.clear();
  row_.clear();
  column_ = 1;
  pending_ = false;
}

}  // namespace batch
