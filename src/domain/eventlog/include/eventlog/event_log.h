// The event log GRANULOG.LOG beside the archive: append-only UTF-8 text,
// one line per event,
//
//   <time> <event> <key>=<value> ... seq=<n> prev=<sha256 of line n-1>
//
// in the line format of trail/line_format.h. seq counts the lines from 1;
// the first line's prev is 64 zeros. With the trail's key, each line ends
// in mac=<HMAC-SHA-256 of line n-1 under the key> instead (of the empty
// text on line 1), so that only a writer with the key can chain a line. So a line that is edited,
// removed, moved or added without its right digest breaks the chain at a line that VerifyChain
// names. Each line is written in one append and synced before Append returns. A failure to log
// never throws: it comes back as a message, once until the log can be written again.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ports/files.h"
#include "trail/durable_files.h"
#include "trail/iso_time.h"
#include "trail/line_format.h"

namespace eventlog {

inline constexpr std::string_view kLogName = "GRANULOG.LOG";

struct Event {
  std::string Name;                  // lower-case letters and "-"
  std::vector<trail::Field> Fields;  // keys other than seq and prev
};

class EventLog {
 public:
  // `folder` is the archive's folder.
  // `folder` is the archive's folder; with a `key`, the chain is keyed.
  EventLog(ports::FileSystem& disk, std::string folder, trail::NowText now = trail::IsoLocalNow,
           std::optional<std::string> key = std::nullopt);

  // Appends the event. Returns a message to show when it could not be
  // written and the append before it could; nothing otherwise. After a run
  // of failures, the next line that goes down is preceded by a
  // "log-resumed" line with the number of events missed.
  std::optional<std::string> Append(const Event& event);

 private:
  void Write(const Event& event);

  ports::FileSystem& disk_;
  std::string folder_;
  std::string path_;
  trail::NowText now_;
  std::optional<std::string> key_;
  long missed_ = 0;  // events not written since the last line that was
};

std::string LogPath(std::string_view folder);

// The chain fields of a line that follows `tail` in a chained file: seq=
// and prev= (the digest of the last line), or mac= with a key.
std::vector<trail::Field> NextChainFields(const trail::FileTail& tail, const std::string* key);

// Whether a line ends in whole chain fields (seq=, then prev= or mac=).
bool EndsInChainFields(const trail::Line& line);

}  // namespace eventlog
