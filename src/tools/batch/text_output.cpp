#include "batch/text_output.h"

#include "text/cp437.h"

namespace batch {

namespace {
constexpr std::uint8_t kBell = 7;

// Printable ASCII: its own glyph in UTF-8.
bool Plain(char c) { return static_cast<std::uint8_t>(c - ' ') < 95; }
}  // namespace

void TextOutput::Put(std::uint8_t c) {
  if (c == kBell) return;
  if (pending_) LineEnd();
  row_.push_back(static_cast<char>(c));
  if (!Plain(static_cast<char>(c))) row_plain_ = false;
  if (column_ == kColumns) {
    pending_ = true;
  } else {
    ++column_;
  }
}

void TextOutput::PutRun(std::string_view text) {
  // Almost every run is printable ASCII. A bell writes nothing and leaves
  // a pending line end pending: such a run goes the slow way.
  const bool plain = text::PrintableAscii(text);
  if (!plain) {
    bool bell = false;
    for (char c : text) bell |= c == static_cast<char>(kBell);
    if (bell) {
      for (char c : text) Put(static_cast<std::uint8_t>(c));
      return;
    }
  }
  while (!text.empty()) {
    if (pending_) LineEnd();
    if (!plain) row_plain_ = false;  // whichever part holds the other bytes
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
  const std::size_t shown = end == std::string::npos ? 0 : end + 1;
  if (row_plain_) {
    text_.append(row_.data(), shown);
  } else {
    text::AppendCp437AsUtf8(text_, std::string_view(row_.data(), shown));
  }
  text_ += '\n';
  row_.clear();
  row_plain_ = true;
  column_ = 1;
  pending_ = false;
}

void TextOutput::Clear() {
  text_.clear();
  row_.clear();
  row_plain_ = true;
  column_ = 1;
  pending_ = false;
}

}  // namespace batch
