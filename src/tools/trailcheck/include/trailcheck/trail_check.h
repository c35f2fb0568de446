// The archive, the raw store's manifest and the event log held against each
// other: every saved sample (archive number 1 to the count) has its tie in
// RAW/MANIFEST.TXT and its sample-saved line (or the recovered line that
// stands for it) in GRANULOG.LOG, under its lab number and naming one
// record; every tie and every save line names a sample the archive holds;
// every tie's record is in RAW and still gives its digest; both chains
// hold (keyed with the trail's key). A file of the trail that does not
// exist is not checked (the raw store may be off). Samples before the
// first one the trail names were saved before it was kept: counted, not
// problems (where the trail received records but names no sample, none
// is taken to be before it). Both files are read line by line: memory grows with the
// archive only.
#pragma once

#include <string>
#include <vector>

#include "archive/reader.h"
#include "ports/files.h"

namespace trailcheck {

struct TrailReport {
  bool ManifestFound = false;
  bool LogFound = false;
  long Samples = 0;      // the archive's samples, as far as they read
  long BeforeTrail = 0;  // samples 1 to BeforeTrail were saved before the trail was kept
  long Ties = 0;         // tie lines in the manifest
  long Saves = 0;        // sample-saved and recovered lines in the log
  // "sample 3 (AB123): no tie in RAW/MANIFEST.TXT", "GRANULOG.LOG line 9: ..."
  std::vector<std::string> Problems;
  long MoreProblems = 0;  // beyond those named
  bool Clean() const { return Problems.empty() && MoreProblems == 0; }
};

// Checks the trail of the archive folder `folder`, whose archive `archive`
// has read. `key` is the trail's key (null: none). Throws std::system_error
// naming a file of the trail that cannot be read, is not a regular file or
// is too large for one.
TrailReport CheckTrail(ports::FileSystem& disk, archive::ArchiveReader& archive,
                       const std::string& folder, const std::string* key);

}  // namespace trailcheck
