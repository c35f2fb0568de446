// The check of the event log's chain: each line must parse, carry its own
// line number as seq= and, as prev=, the digest of the line before it
// (64 zeros on line 1). The first line where that fails is named.
//
// What the chain cannot show: a change to the last line, or lines cut
// from the end, leave a shorter chain that is still whole.
#pragma once

#include <string>
#include <string_view>

#include "trail/disk.h"

namespace eventlog {

struct ChainReport {
  long Lines = 0;       // lines read, up to and including a broken one
  long BrokenLine = 0;  // the first broken line; 0 when the chain is whole
  std::string What;     // what is wrong with it
  bool Intact() const { return BrokenLine == 0; }
};

// Checks the text of a log.
ChainReport VerifyChain(std::string_view text);

// Checks GRANULOG.LOG in `folder`. Throws std::system_error naming the file
// when it is missing or cannot be read, is not a regular file or is larger
// than trail::kMaxTextFileBytes.
ChainReport VerifyLogFile(trail::Disk& disk, const std::string& folder);

}  // namespace eventlog
