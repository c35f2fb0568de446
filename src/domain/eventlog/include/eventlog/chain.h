// The check of a chained file (the event log, the raw store's manifest):
// each line must parse, carry its own line number as seq= and, as prev=,
// the digest of the line before it (64 zeros on line 1); in a keyed chain
// mac=, the HMAC-SHA-256 of the line before under the trail's key (of the
// empty text on line 1). The first line where that fails is named. The
// file is read line by line: its length costs no memory.
//
// A line cut off by a crash is ended by the next run, which chains its own
// line past it (its seq= counts the cut-off line, its prev= is that line's
// digest). Such a line is named as cut off and the check goes on after it,
// so that a later change is still found.
//
// What the chain cannot show by itself: a change to the last line, or
// lines cut from the end, leave a shorter chain that is still whole. The
// head (the chain value after the last line) kept elsewhere shows them.
// Without the key, a forger can recompute every digest after a line he
// changed; with it, he cannot make a mac= that holds.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ports/files.h"

namespace eventlog {

struct ChainBreak {
  long Line = 0;     // from 1
  std::string What;  // what is wrong with it
};

inline constexpr std::string_view kChainedPast =
    "cut off while it was written; the next line chains past it";

// No more lines than this are named one by one; the rest are counted.
inline constexpr std::size_t kMaxNamedBreaks = 20;

struct ChainOptions {
  const std::string* Key = nullptr;  // the trail's key; null when none is given
  // Lines without chain fields before the first chained one are allowed
  // (a file begun before it was chained).
  bool UnchainedStart = false;
  // A chain value kept elsewhere (`log head` printed it), to look for.
  std::optional<std::string> Head;
};

struct ChainReport {
  long Lines = 0;       // lines read, up to and including the first broken one
  long BrokenLine = 0;  // the first line named; 0 when the chain is whole
  std::string What;     // what is wrong with it
  // Every line named, in order (the first kMaxNamedBreaks): the cut-off
  // lines chained past (What is kChainedPast), then the first break that
  // ends the check, if there is one.
  std::vector<ChainBreak> Breaks;
  long MoreBreaks = 0;  // named lines beyond those kept
  // The chain value after the last line read: its HMAC with a key, else
  // its SHA-256; "" for an empty file.
  std::string Head;
  long FirstKeyed = 0;      // the first line with mac=; 0 when none
  long UnchainedLines = 0;  // lines of an allowed unchained start
  long HeadLine = 0;        // the line after which Head (the option) is the chain value; 0 none
  bool Intact() const { return Breaks.empty(); }
  // Whether the chain holds past every line named: they were all cut off.
  bool OnlyCutOff() const { return !Breaks.empty() && Breaks.back().What == kChainedPast; }
};

// Checks the text of a log.
ChainReport VerifyChain(std::string_view text, const ChainOptions& options = {});

// Checks an open file, from its start.
ChainReport VerifyChainFile(ports::DiskFile& file, const ChainOptions& options = {});

// Checks the chained file `path`. Throws std::system_error naming the file
// when it is missing or cannot be read, is not a regular file or is larger
// than trail::kMaxTextFileBytes.
ChainReport VerifyChainAt(ports::FileSystem& disk, const std::string& path,
                          const ChainOptions& options = {});

// Checks GRANULOG.LOG in `folder`, as VerifyChainAt.
ChainReport VerifyLogFile(ports::FileSystem& disk, const std::string& folder,
                          const ChainOptions& options = {});

}  // namespace eventlog
