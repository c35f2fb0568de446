// The manifest and the event log read line by line for what they say of
// the archive's samples: the latest tie and the latest save event of each
// archive number, and what the last lines say of the record received last.
// Memory grows with the archive (at most archive::kArchiveLimit samples),
// never with either file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ports/files.h"

namespace trailcheck {

// Problems as they are found: the first kMaxNamed kept, the rest counted.
class Problems {
 public:
  static constexpr std::size_t kMaxNamed = 50;
  void Add(std::string text);
  void Count(long more) { more_ += more; }  // problems found but not named
  const std::vector<std::string>& Named() const { return named_; }
  long More() const { return more_; }
  long Total() const { return static_cast<long>(named_.size()) + more_; }

 private:
  std::vector<std::string> named_;
  long more_ = 0;
};

// A tie (manifest) or a save event (log) of one sample.
struct Mention {
  long Line = 0;       // from 1
  std::string Digest;  // sha256= of the record
  std::string Lab;     // lab= (UTF-8), trailing blanks removed
};

struct ManifestScan {
  bool Exists = false;
  long Ties = 0;  // tie lines read
  long Kept = 0;  // kept lines read
  // Latest[n - 1]: the latest tie of archive number n, for n up to the count.
  std::vector<std::optional<Mention>> Latest;
  long LastTiedNumber = 0;  // the archive number of the last tie line; 0 when none
  // The last line read, when it is a kept line: its record and analysed= ("" otherwise).
  std::string LastKept, LastKeptAnalysed;
};

// Reads RAW/MANIFEST.TXT of `folder` (none is not an error). Ties of
// numbers outside 1..count are problems; with `check_records`, so is a
// tie whose record is missing from RAW or no longer gives its digest.
// Throws std::system_error naming the file when it cannot be read, is not
// a regular file or is larger than trail::kMaxTextFileBytes.
ManifestScan ScanManifest(ports::FileSystem& disk, const std::string& folder, long count,
                          bool check_records, Problems& problems);

struct LogScan {
  bool Exists = false;
  long Saves = 0;                              // sample-saved and recovered lines read
  long Received = 0;                           // record-received lines read
  std::vector<std::optional<Mention>> Latest;  // as ManifestScan's
  // The record of the last record-received line, and whether a later
  // line says what became of it (saved, discarded, refused, abandoned).
  std::string LastReceived;
  bool Settled = false;
};

// Reads GRANULOG.LOG of `folder` as ScanManifest reads the manifest.
LogScan ScanLog(ports::FileSystem& disk, const std::string& folder, long count, Problems& problems);

// Text without its trailing blanks, as lab numbers are compared.
std::string WithoutTrailingBlanks(std::string text);

}  // namespace trailcheck
