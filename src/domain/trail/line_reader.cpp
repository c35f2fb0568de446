#include "trail/line_reader.h"

namespace trail {
namespace {

constexpr std::size_t kBlock = 64 * 1024;

}  // namespace

LineReader::LineReader(ports::DiskFile& file, const std::string* key, std::size_t max_line)
    : file_(file), max_line_(max_line) {
  hash_.emplace(key);
}

LineReader::LineReader(ports::DiskFile& file, NoDigests, std::size_t max_line)
    : file_(file), max_line_(max_line) {}

std::optional<ReadLine> LineReader::Next() {
  ReadLine line;
  bool any = false;
  for (;;) {
    if (at_ == block_.size()) {
      if (end_) break;
      offset_ += static_cast<std::int64_t>(block_.size());
      block_ = file_.ReadAt(offset_, kBlock);
      at_ = 0;
      if (block_.size() < kBlock) end_ = true;
      if (block_.empty()) break;
    }
    any = true;
    const std::size_t stop = block_.find('\n', at_);
    const std::size_t end = stop == std::string::npos ? block_.size() : stop;
    const std::string_view part(block_.data() + at_, end - at_);
    if (hash_) hash_->Add(part);
    const std::size_t room = max_line_ - line.Text.size();
    line.Text.append(part.substr(0, room));
    if (part.size() > room) line.TooLong = true;
    at_ = end;
    if (stop != std::string::npos) {
      ++at_;
      if (hash_) line.Digest = hash_->Finish();
      return line;
    }
  }
  if (!any) return std::nullopt;
  line.Terminated = false;
  if (hash_) line.Digest = hash_->Finish();
  return line;
}

}  // namespace trail
