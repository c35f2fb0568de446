// The event log GRANULOG.LOG beside the archive: append-only UTF-8 text,
// one line per event,
//
//   <time> <event> <key>=<value> ... seq=<n> prev=<sha256 of line n-1>
//
// in the line format of trail/line_format.h. seq counts the lines from 1;
// the first line's prev is 64 zeros. So a line that is edited, removed,
// moved or added without its right digest breaks the chain at a line that
// VerifyChain names. Each line is written in one append and synced before
// Append returns. A failure to log never throws: it comes back as a
// message, once until the log can be written again.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "trail/disk.h"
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
  EventLog(trail::Disk& disk, std::string folder, trail::NowText now = trail::IsoLocalNow);

  // Appends the event. Returns a message to show when it could not be
  // written and the append before it could; nothing otherwise. After a run
  // of failures, the next line that goes down is preceded by a
  // "log-resumed" line with the number of events missed.
  std::optional<std::string> Append(const Event& event);

 private:
  void Write(const Event& event);

  trail::Disk& disk_;
  std::string folder_;
  std::string path_;
  trail::NowText now_;
  long missed_ = 0;  // events not written since the last line that was
};

std::string LogPath(std::string_view folder);

}  // namespace eventlog
