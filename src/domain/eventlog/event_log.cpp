#include "eventlog/event_log.h"

#include <algorithm>
#include <exception>
#include <system_error>

#include "chain_fields.h"
#include "trail/digest.h"
#include "trail/disk.h"
#include "trail/durable_files.h"
#include "trail/line_hash.h"

namespace eventlog {
namespace {

// The number of lines in the file the tail belongs to, a cut-off last line
// included; read in blocks, so that a long log costs no memory.
long CountLines(const trail::FileTail& tail) {
  constexpr std::size_t kBlock = 64 * 1024;
  long ends = 0;
  for (std::int64_t at = 0; at < tail.Size; at += static_cast<std::int64_t>(kBlock)) {
    const std::string block = tail.File->ReadAt(at, kBlock);
    ends += static_cast<long>(std::count(block.begin(), block.end(), '\n'));
    if (block.size() < kBlock) break;
  }
  return ends + (tail.Terminated ? 0 : 1);
}

// The chain fields of the line that follows `tail`.
ChainLink NextLink(const trail::FileTail& tail, const std::string* key) {
  ChainLink next;
  next.Keyed = key != nullptr;
  if (tail.Size == 0) {
    next.Seq = 1;
    next.Prev = key ? trail::HmacSha256Hex(*key, "") : std::string(trail::kZeroDigest);
    return next;
  }
  next.Prev = key ? trail::HmacSha256Hex(*key, tail.LastLine) : LineDigest(tail.LastLine);
  const trail::ParsedLine last = trail::ParseLine(tail.LastLine);
  std::optional<ChainLink> link;
  if (last.Error.empty() && tail.Terminated) link = LinkOf(last.Value);
  // A last line that is not one of ours (cut off, or changed) is counted
  // instead; the check of the chain will name it.
  next.Seq = link ? link->Seq + 1 : CountLines(tail) + 1;
  return next;
}

}  // namespace

std::string LogPath(std::string_view folder) { return trail::PathIn(folder, kLogName); }

std::vector<trail::Field> NextChainFields(const trail::FileTail& tail, const std::string* key) {
  const ChainLink link = NextLink(tail, key);
  return {{std::string(kSeqKey), std::to_string(link.Seq)},
          {std::string(link.Keyed ? kMacKey : kPrevKey), link.Prev}};
}

bool EndsInChainFields(const trail::Line& line) { return LinkOf(line).has_value(); }

EventLog::EventLog(ports::FileSystem& disk, std::string folder, trail::NowText now,
                   std::optional<std::string> key)
    : disk_(disk),
      folder_(std::move(folder)),
      path_(LogPath(folder_)),
      now_(std::move(now)),
      key_(std::move(key)) {}

std::optional<std::string> EventLog::Append(const Event& event) {
  try {
    if (missed_ > 0) {
      Write({"log-resumed", {{"missed", std::to_string(missed_)}}});
      missed_ = 0;
    }
    Write(event);
    return std::nullopt;
  } catch (const std::exception& e) {
    if (++missed_ > 1) return std::nullopt;
    return "Event log " + std::string(kLogName) + " not written: " + trail::FailureReason(e);
  }
}

void EventLog::Write(const Event& event) {
  trail::AppendLine(disk_, folder_.empty() ? "." : folder_, path_,
                    [&](const trail::FileTail& tail) {
                      trail::Line line{now_(), event.Name, event.Fields};
                      for (trail::Field& f : NextChainFields(tail, key_ ? &*key_ : nullptr))
                        line.Fields.push_back(std::move(f));
                      return trail::FormatLine(line);
                    });
}

}  // namespace eventlog
