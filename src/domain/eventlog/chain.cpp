#include "eventlog/chain.h"

#include <cerrno>
#include <optional>
#include <system_error>

#include "chain_fields.h"
#include "eventlog/event_log.h"
#include "trail/digest.h"
#include "trail/durable_files.h"
#include "trail/line_format.h"
#include "trail/line_hash.h"
#include "trail/line_reader.h"

namespace eventlog {
namespace {

using trail::ReadLine;

// The text of a log in memory, for the check of a text.
class TextFile : public ports::DiskFile {
 public:
  explicit TextFile(std::string_view text) : text_(text) {}
  void Write(std::string_view) override {}
  void Sync() override {}
  std::int64_t Size() override { return static_cast<std::int64_t>(text_.size()); }
  std::string ReadAt(std::int64_t offset, std::size_t count) override {
    const auto at = static_cast<std::size_t>(offset);
    return at >= text_.size() ? std::string() : std::string(text_.substr(at, count));
  }
  void Truncate(std::int64_t) override {}

 private:
  std::string_view text_;
};

std::optional<ChainLink> LinkOfText(const ReadLine& line) {
  if (line.TooLong) return std::nullopt;
  const trail::ParsedLine parsed = trail::ParseLine(line.Text);
  if (!parsed.Error.empty()) return std::nullopt;
  return LinkOf(parsed.Value);
}

// The value by which a line points back to `before` (nullptr on line 1).
std::string Expected(const ReadLine* before, bool keyed, const std::string* key) {
  if (before == nullptr)
    return keyed ? trail::HmacSha256Hex(*key, "") : std::string(trail::kZeroDigest);
  return keyed ? *before->Digest.Hmac : before->Digest.Sha256;
}

class Checker {
 public:
  Checker(ports::DiskFile& file, const ChainOptions& options)
      : options_(options), reader_(file, options.Key) {}

  ChainReport Run();

 private:
  std::string CheckLine(const ReadLine& cur, std::optional<long>& skipped_to);
  bool ChainedPast(const ReadLine& cur) const;
  std::string CutOffProblem(const ReadLine& cur) const;
  std::string Skipped(long seq);
  void Name(long number, std::string what);
  void Advance();

  const ChainOptions& options_;
  trail::LineReader reader_;
  ChainReport report_;
  long number_ = 0;  // of cur_
  std::optional<ReadLine> before_, cur_, next_;
  bool chained_ = false;  // a chained line was seen (for an unchained start)
};

void Checker::Name(long number, std::string what) {
  if (report_.Breaks.empty()) {
    report_.BrokenLine = number;
    report_.What = what;
  }
  if (report_.Breaks.size() < kMaxNamedBreaks)
    report_.Breaks.push_back({number, std::move(what)});
  else
    ++report_.MoreBreaks;
}

void Checker::Advance() {
  const ReadLine& line = *cur_;
  if (options_.Head && (line.Digest.Sha256 == *options_.Head ||
                        (line.Digest.Hmac && *line.Digest.Hmac == *options_.Head)))
    report_.HeadLine = number_;
  report_.Head = line.Digest.Hmac ? *line.Digest.Hmac : line.Digest.Sha256;
  before_ = std::move(cur_);
  cur_ = std::move(next_);
  next_ = cur_ ? reader_.Next() : std::nullopt;
}

// Line number_ carries a later seq: the lines between were either moved
// further down or removed. Reads on to the end, looking for them.
std::string Checker::Skipped(long seq) {
  const long number = number_;
  long k = number_ + 1;
  for (std::optional<ReadLine> line = std::move(next_); line; line = reader_.Next(), ++k) {
    const std::optional<ChainLink> later = LinkOfText(*line);
    if (later && later->Seq >= number && later->Seq < seq)
      return "numbered " + std::to_string(seq) + ": line " + std::to_string(later->Seq) +
             " of the chain is at line " + std::to_string(k) + " (lines were moved)";
  }
  const long gap = seq - number;
  return "numbered " + std::to_string(seq) + ": " + std::to_string(gap) +
         (gap == 1 ? " line is" : " lines are") + " missing before it (removed)";
}

// Whether the current line, which is not a line of the chain, is one the
// writer chained past after a crash cut it off: the next line carries the
// number after it and its digest, as the writer gives them.
bool Checker::ChainedPast(const ReadLine& cur) const {
  if (!next_) return false;
  if (LinkOfText(cur)) return false;  // a whole line of the chain, out of place
  const std::optional<ChainLink> link = LinkOfText(*next_);
  if (!link || link->Seq != number_ + 1) return false;
  if (link->Keyed) return cur.Digest.Hmac && link->Prev == *cur.Digest.Hmac;
  return link->Prev == cur.Digest.Sha256;
}

// What is wrong with what a crash left of the chain fields of the current
// (cut-off) line, or "": a whole seq= must be its number, and the hex
// digits of prev= (mac=) that were written must begin the value of the
// line before, so that a change to that line is still found.
std::string Checker::CutOffProblem(const ReadLine& cur) const {
  const std::string_view text = cur.Text;
  const std::size_t seq_at = text.rfind(" seq=");
  if (seq_at == std::string_view::npos) return "";  // cut before the chain fields
  const std::string_view rest = text.substr(seq_at + 5);
  bool keyed = false;
  std::size_t prev_at = rest.find(" prev=");
  if (prev_at == std::string_view::npos) {
    prev_at = rest.find(" mac=");
    keyed = true;
  }
  if (prev_at == std::string_view::npos) return "";
  const std::string_view seq = rest.substr(0, prev_at);
  const std::string_view prev = rest.substr(prev_at + (keyed ? 5 : 6));
  const bool chain_fields = !seq.empty() && prev.size() <= trail::kZeroDigest.size() &&
                            seq.find_first_not_of("0123456789") == std::string_view::npos &&
                            prev.find_first_not_of("0123456789abcdef") == std::string_view::npos;
  if (!chain_fields) return "";  // text of an earlier value, not the chain's fields
  if (seq != std::to_string(number_))
    return "numbered " + std::string(seq) + " and cut off: lines before it were removed or added";
  if (keyed && options_.Key == nullptr) return "";  // nothing to compare with
  const std::string before = Expected(before_ ? &*before_ : nullptr, keyed, options_.Key);
  if (before.compare(0, prev.size(), prev) == 0) return "";
  return std::string(keyed ? "mac=" : "prev=") + " (cut off) is not the " +
         (keyed ? "keyed digest" : "digest") + " of line " + std::to_string(number_ - 1) +
         ": line " + std::to_string(number_ - 1) + " was changed, or this line was";
}

// What is wrong with the current line, or "". A later seq= is given back
// in `skipped_to` and named once the line is known not to be cut off.
std::string Checker::CheckLine(const ReadLine& cur, std::optional<long>& skipped_to) {
  const long number = number_;
  if (cur.TooLong)
    return "not a log line: longer than " + std::to_string(trail::kMaxReadLineBytes) + " bytes";
  const trail::ParsedLine parsed = trail::ParseLine(cur.Text);
  if (!parsed.Error.empty()) return "not a log line: " + parsed.Error;
  const std::optional<ChainLink> link = LinkOf(parsed.Value);
  if (!link) {
    if (options_.UnchainedStart && !chained_) {
      ++report_.UnchainedLines;
      return "";
    }
    return "not a log line: it does not end in seq=<n> prev=<digest>";
  }
  chained_ = true;
  if (link->Seq > number) {
    skipped_to = link->Seq;
    return "skipped";
  }
  if (link->Seq < number)
    return "numbered " + std::to_string(link->Seq) + ": it belongs at line " +
           std::to_string(link->Seq) + " (moved or copied here)";
  const std::string* key = options_.Key;
  if (link->Keyed) {
    if (key == nullptr)
      return "mac= is keyed: the trail's key is needed to check it (--key, or the trail_key "
             "setting)";
    if (report_.FirstKeyed == 0) report_.FirstKeyed = number;
  } else if (key != nullptr && report_.FirstKeyed != 0) {
    return "prev= where the chain is keyed: this line was written without the key";
  }
  const ReadLine* before = number == 1 ? nullptr : &*before_;
  if (link->Prev == Expected(before, link->Keyed, key)) return "";
  const char* field = link->Keyed ? "mac=" : "prev=";
  if (number == 1)
    return link->Keyed ? "mac= is not the keyed start: the first line does not begin the chain"
                       : "prev= is not zeros: the first line does not begin the chain";
  return std::string(field) + " is not the " + (link->Keyed ? "keyed digest" : "digest") +
         " of line " + std::to_string(number - 1) + ": line " + std::to_string(number - 1) +
         " was changed, or this line was";
}

ChainReport Checker::Run() {
  cur_ = reader_.Next();
  next_ = cur_ ? reader_.Next() : std::nullopt;
  for (; cur_; Advance()) {
    number_ = report_.Lines = number_ + 1;
    if (!cur_->Terminated) {
      Name(number_, "no line end: the line was cut off while it was written");
      Advance();
      return report_;
    }
    std::optional<long> skipped_to;
    std::string what = CheckLine(*cur_, skipped_to);
    if (what.empty()) continue;
    if (ChainedPast(*cur_)) {
      what = CutOffProblem(*cur_);
      if (what.empty()) {
        Name(number_, std::string(kChainedPast));
        continue;
      }
    } else if (skipped_to) {
      what = Skipped(*skipped_to);
    }
    Name(number_, std::move(what));
    return report_;
  }
  if (options_.Key != nullptr && report_.FirstKeyed == 0 && report_.Lines > 0)
    Name(1, "not keyed: no line carries mac=, though a key is given (written without the key)");
  return report_;
}

}  // namespace

ChainReport VerifyChainFile(ports::DiskFile& file, const ChainOptions& options) {
  return Checker(file, options).Run();
}

ChainReport VerifyChain(std::string_view text, const ChainOptions& options) {
  TextFile file(text);
  return VerifyChainFile(file, options);
}

ChainReport VerifyChainAt(ports::FileSystem& disk, const std::string& path,
                          const ChainOptions& options) {
  const std::unique_ptr<ports::DiskFile> file = disk.OpenReading(path);
  if (!file) throw std::system_error(ENOENT, std::generic_category(), path);
  if (file->Size() > trail::kMaxTextFileBytes)
    throw std::system_error(
        EFBIG, std::generic_category(),
        path + " (more than " + std::to_string(trail::kMaxTextFileBytes) + " bytes)");
  return VerifyChainFile(*file, options);
}

ChainReport VerifyLogFile(ports::FileSystem& disk, const std::string& folder,
                          const ChainOptions& options) {
  return VerifyChainAt(disk, LogPath(folder), options);
}

}  // namespace eventlog
