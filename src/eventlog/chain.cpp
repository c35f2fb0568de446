#include "eventlog/chain.h"

#include <cerrno>
#include <optional>
#include <system_error>
#include <vector>

#include "chain_fields.h"
#include "eventlog/event_log.h"
#include "trail/digest.h"
#include "trail/durable_files.h"
#include "trail/line_format.h"

namespace eventlog {
namespace {

// The seq= of a line, when it is a chained line.
std::optional<long> SeqOf(std::string_view text) {
  const trail::ParsedLine parsed = trail::ParseLine(text);
  if (!parsed.Error.empty()) return std::nullopt;
  const std::optional<ChainLink> link = LinkOf(parsed.Value);
  if (!link) return std::nullopt;
  return link->Seq;
}

// Line `number` carries a later seq: the lines between were either moved
// further down or removed.
std::string Skipped(long number, long seq, const std::vector<std::string_view>& lines) {
  for (std::size_t k = static_cast<std::size_t>(number); k < lines.size(); ++k) {
    const std::optional<long> later = SeqOf(lines[k]);
    if (later && *later >= number && *later < seq)
      return "numbered " + std::to_string(seq) + ": line " + std::to_string(*later) +
             " of the chain is at line " + std::to_string(k + 1) + " (lines were moved)";
  }
  const long gap = seq - number;
  return "numbered " + std::to_string(seq) + ": " + std::to_string(gap) +
         (gap == 1 ? " line is" : " lines are") + " missing before it (removed)";
}

// Whether line `number` (from 1), which is not a line of the chain, is one
// the writer chained past after a crash cut it off: the next line carries
// the number after it and its digest, as the writer gives them.
bool ChainedPast(long number, const std::vector<std::string_view>& lines) {
  const auto next = static_cast<std::size_t>(number);
  if (next >= lines.size()) return false;
  const std::string_view text = lines[next - 1];
  if (const trail::ParsedLine parsed = trail::ParseLine(text); parsed.Error.empty())
    if (LinkOf(parsed.Value)) return false;  // a whole line of the chain, out of place
  const trail::ParsedLine after = trail::ParseLine(lines[next]);
  if (!after.Error.empty()) return false;
  const std::optional<ChainLink> link = LinkOf(after.Value);
  return link && link->Seq == number + 1 && link->Prev == LineDigest(text);
}

// What is wrong with what a crash left of the chain fields of cut-off line
// `number`, or "": a whole seq= must be its number, and the hex digits of
// prev= that were written must begin the digest of the line before, so that
// a change to that line is still found.
std::string CutOffProblem(long number, const std::vector<std::string_view>& lines) {
  const std::string_view text = lines[static_cast<std::size_t>(number - 1)];
  const std::size_t seq_at = text.rfind(" seq=");
  if (seq_at == std::string_view::npos) return "";  // cut before the chain fields
  const std::string_view rest = text.substr(seq_at + 5);
  const std::size_t prev_at = rest.find(" prev=");
  if (prev_at == std::string_view::npos) return "";
  const std::string_view seq = rest.substr(0, prev_at);
  const std::string_view prev = rest.substr(prev_at + 6);
  const bool chain_fields = !seq.empty() && prev.size() <= trail::kZeroDigest.size() &&
                            seq.find_first_not_of("0123456789") == std::string_view::npos &&
                            prev.find_first_not_of("0123456789abcdef") == std::string_view::npos;
  if (!chain_fields) return "";  // text of an earlier value, not the chain's fields
  if (seq != std::to_string(number))
    return "numbered " + std::string(seq) + " and cut off: lines before it were removed or added";
  const std::string before = number == 1 ? std::string(trail::kZeroDigest)
                                         : LineDigest(lines[static_cast<std::size_t>(number - 2)]);
  if (before.compare(0, prev.size(), prev) == 0) return "";
  return "prev= (cut off) is not the digest of line " + std::to_string(number - 1) + ": line " +
         std::to_string(number - 1) + " was changed, or this line was";
}

// What is wrong with line `number` (from 1) of `lines`, or "".
std::string CheckLine(long number, const std::vector<std::string_view>& lines) {
  const std::string_view text = lines[static_cast<std::size_t>(number - 1)];
  const trail::ParsedLine parsed = trail::ParseLine(text);
  if (!parsed.Error.empty()) return "not a log line: " + parsed.Error;
  const std::optional<ChainLink> link = LinkOf(parsed.Value);
  if (!link) return "not a log line: it does not end in seq=<n> prev=<digest>";
  if (link->Seq > number) return Skipped(number, link->Seq, lines);
  if (link->Seq < number)
    return "numbered " + std::to_string(link->Seq) + ": it belongs at line " +
           std::to_string(link->Seq) + " (moved or copied here)";
  if (number == 1) {
    if (link->Prev != trail::kZeroDigest)
      return "prev= is not zeros: the first line does not begin the chain";
    return "";
  }
  if (link->Prev != LineDigest(lines[static_cast<std::size_t>(number - 2)]))
    return "prev= is not the digest of line " + std::to_string(number - 1) + ": line " +
           std::to_string(number - 1) + " was changed, or this line was";
  return "";
}

}  // namespace

ChainReport VerifyChain(std::string_view text) {
  std::vector<std::string_view> lines;
  bool cut_off = false;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(at));
      cut_off = true;
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  ChainReport report;
  auto name = [&report](long number, std::string what) {
    if (report.Breaks.empty()) {
      report.BrokenLine = number;
      report.What = what;
    }
    report.Breaks.push_back({number, std::move(what)});
  };
  const long count = static_cast<long>(lines.size());
  for (long number = 1; number <= count; ++number) {
    report.Lines = number;
    if (cut_off && number == count) {
      name(number, "no line end: the line was cut off while it was written");
      return report;
    }
    std::string what = CheckLine(number, lines);
    if (what.empty()) continue;
    if (ChainedPast(number, lines)) {
      what = CutOffProblem(number, lines);
      if (what.empty()) {
        name(number, std::string(kChainedPast));
        continue;
      }
    }
    name(number, std::move(what));
    return report;
  }
  return report;
}

ChainReport VerifyLogFile(trail::Disk& disk, const std::string& folder) {
  const std::string path = LogPath(folder);
  const std::optional<std::string> text = trail::ReadBounded(disk, path, trail::kMaxTextFileBytes);
  if (!text) throw std::system_error(ENOENT, std::generic_category(), path);
  return VerifyChain(*text);
}

}  // namespace eventlog
