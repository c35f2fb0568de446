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
  for (long number = 1; number <= static_cast<long>(lines.size()); ++number) {
    report.Lines = number;
    if (cut_off && number == static_cast<long>(lines.size()))
      report.What = "no line end: the line was cut off while it was written";
    else
      report.What = CheckLine(number, lines);
    if (!report.What.empty()) {
      report.BrokenLine = number;
      return report;
    }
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
