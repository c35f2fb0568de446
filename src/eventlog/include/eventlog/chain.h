// The check of the event log's chain: each line must parse, carry its own
// line number as seq= and, as prev=, the digest of the line before it
// (64 zeros on line 1). The first line where that fails is named.
//
// A line cut off by a crash is ended by the next run, which chains its own
// line past it (its seq= counts the cut-off line, its prev= is that line's
// digest). Such a line is named as cut off and the check goes on after it,
// so that a later change is still found.
//
// What the chain cannot show: a change to the last line, or lines cut
// from the end, leave a shorter chain that is still whole.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "trail/disk.h"

namespace eventlog {

struct ChainBreak {
  long Line = 0;     // from 1
  std::string What;  // what is wrong with it
};

inline constexpr std::string_view kChainedPast =
    "cut off while it was written; the next line chains past it";

struct ChainReport {
  long Lines = 0;       // lines read, up to and including the first broken one
  long BrokenLine = 0;  // the first line named; 0 when the chain is whole
  std::string What;     // what is wrong with it
  // Every line named, in order: the cut-off lines chained past (What is
  // kChainedPast), then the first break that ends the check, if there is one.
  std::vector<ChainBreak> Breaks;
  bool Intact() const { return Breaks.empty(); }
  // Whether the chain holds past every line named: they were all cut off.
  bool OnlyCutOff() const { return !Breaks.empty() && Breaks.back().What == kChainedPast; }
};

// Checks the text of a log.
ChainReport VerifyChain(std::string_view text);

// Checks GRANULOG.LOG in `folder`. Throws std::system_error naming the file
// when it is missing or cannot be read, is not a regular file or is larger
// than trail::kMaxTextFileBytes.
ChainReport VerifyLogFile(trail::Disk& disk, const std::string& folder);

}  // namespace eventlog
