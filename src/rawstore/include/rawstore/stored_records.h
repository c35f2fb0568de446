// The reading side of the raw store, for the tools that recompute or
// reprint a saved sample: which stored record belongs to an archive number
// or a lab number, and whether a stored record is still what was received.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "trail/disk.h"
#include "trail/record_source.h"

namespace rawstore {

// A record tied to a saved sample.
struct StoredRecord {
  std::string Digest;
  long ArchiveNumber = 0;
  std::string LabNumber;  // UTF-8, as the manifest holds it
  std::string TiedAt;     // time of the tied line
  std::string KeptAt;     // time of the latest kept line before it ("" when none)
  trail::RecordSource Source;
};

// A kept line: a record received, whether or not its sample was saved.
struct KeptRecord {
  std::string Digest;
  std::string KeptAt;
  trail::RecordSource Source;
};

enum class RecordState {
  Intact,   // the file is there and its digest is its name
  Missing,  // no such file in RAW
  Changed,  // the file's bytes no longer give its digest
};

struct RecordCheck {
  RecordState State = RecordState::Missing;
  std::string Path;
  std::string Bytes;         // the file's bytes (Intact and Changed)
  std::string ActualDigest;  // their digest (Intact and Changed)
};

class StoredRecords {
 public:
  // Reads RAW/MANIFEST.TXT of the archive folder `folder`; a store that was
  // never written is empty. Throws std::system_error naming the file when
  // it cannot be read, is not a regular file or is larger than
  // trail::kMaxTextFileBytes. Lines that are not manifest lines are skipped and
  // listed in Problems(); so is a tie without its lab number.
  static StoredRecords Load(trail::Disk& disk, const std::string& folder);

  // Every tie, in the order of the manifest.
  const std::vector<StoredRecord>& Saved() const { return saved_; }
  // Every kept line, in the order of the manifest (oldest first).
  const std::vector<KeptRecord>& Kept() const { return kept_; }
  // The record of archive number n (the latest tie of n); nullopt when none.
  std::optional<StoredRecord> ByArchiveNumber(long n) const;
  // The records saved under a lab number (trailing blanks ignored), oldest first.
  std::vector<StoredRecord> ByLabNumber(std::string_view lab_number) const;
  // "RAW/MANIFEST.TXT line 7: ..." for each line that could not be read.
  const std::vector<std::string>& Problems() const { return problems_; }

  // Reads a stored record and checks its bytes against its digest. Throws
  // std::system_error when the file exists but cannot be read, is not a
  // regular file or is longer than any record the program accepts.
  RecordCheck Check(std::string_view digest) const;

 private:
  StoredRecords(trail::Disk& disk, std::string folder) : disk_(&disk), folder_(std::move(folder)) {}

  trail::Disk* disk_;
  std::string folder_;
  std::vector<StoredRecord> saved_;
  std::vector<KeptRecord> kept_;
  std::map<long, std::size_t> latest_;  // archive number -> its latest tie in saved_
  std::vector<std::string> problems_;
};

}  // namespace rawstore
