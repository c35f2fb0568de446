#include "batch/text_output.h"

#include "console/cp437.h"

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

void TextOutput::LineEnd() {
  const std::size_t end = row_.find_last_not_of(' ');
  row_.resize(end == std::string::npos ? 0 : end + 1);
  text_ += console::Cp437ToUtf8(row_);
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
