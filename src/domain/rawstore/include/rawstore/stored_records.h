// The reading side of the raw store, for the tools that recompute or
// reprint a saved sample: which stored record belongs to an archive number
// or a lab number, and whether a stored record is still what was received.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ports/files.h"
#include "state/run_state.h"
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
  std::string Analysed;    // the record its analysis used, when its kept line names one
  std::string KeptBefore;  // the record of the kept line before that one ("" when none)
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

// The record a saved sample's analysis really used, as AnalysedRecord finds it.
struct AnalysedRecord {
  enum class Origin {
    Received,       // the record received (a whole one, or short with nothing to take from)
    Kept,           // the record named analysed= on its kept line (a short capture)
    Reconstructed,  // a short capture of an older store, completed from the record kept before it
  };
  Origin From = Origin::Received;
  // The record's check: its path, its bytes, its state. For a
  // reconstruction, the bytes are the completed record and the path is
  // the received one's.
  RecordCheck Check;
  int ValuesReceived = 0;  // of the record received
  // For a short record: which values were carried and from where, for the
  // user ("short: 120 of 338 values; values 121 to 338 taken from ...").
  std::string Note;
};

// Reads the stored record `digest` of the archive folder `folder` and
// checks its bytes against its digest. Throws as StoredRecords::Check.
RecordCheck CheckRecord(ports::FileSystem& disk, std::string_view folder, std::string_view digest);

class StoredRecords {
 public:
  // Reads RAW/MANIFEST.TXT of the archive folder `folder`; a store that was
  // never written is empty. Throws std::system_error naming the file when
  // it cannot be read, is not a regular file or is larger than
  // trail::kMaxTextFileBytes. The manifest is read line by line. Lines that
  // are not manifest lines are skipped and named in Problems() (the first
  // kMaxNamedProblems; MoreProblems() counts the rest); so is a tie
  // without its lab number or cut off in its chain fields.
  static StoredRecords Load(ports::FileSystem& disk, const std::string& folder);

  // Every tie, in the order of the manifest.
  std::vector<StoredRecord> Saved() const;
  // Every kept line, in the order of the manifest (oldest first).
  std::vector<KeptRecord> Kept() const;
  // The record of archive number n (the latest tie of n); nullopt when none.
  std::optional<StoredRecord> ByArchiveNumber(long n) const;
  // The records saved under a lab number (trailing blanks ignored), oldest first.
  std::vector<StoredRecord> ByLabNumber(std::string_view lab_number) const;
  // "RAW/MANIFEST.TXT line 7: ..." for each line that could not be read.
  const std::vector<std::string>& Problems() const { return problems_; }
  long MoreProblems() const { return more_problems_; }
  static constexpr std::size_t kMaxNamedProblems = 20;

  // Reads a stored record and checks its bytes against its digest. Throws
  // std::system_error when the file exists but cannot be read, is not a
  // regular file or is longer than any record the program accepts.
  RecordCheck Check(std::string_view digest) const;

  // The record the analysis of a saved sample really used: the record
  // received, or for a short capture (whose missing values the bench took
  // from the sample before) the record named on its kept line; for a
  // short capture of a store written before those were kept, the received
  // values over those of the record kept before it, recomputed the same
  // way (Note says so, and which values were carried). Every tool that
  // recomputes a saved sample takes its record from here. Throws as Check.
  AnalysedRecord RecordAnalysed(const StoredRecord& record) const;

 private:
  StoredRecords(ports::FileSystem& disk, std::string folder)
      : disk_(&disk), folder_(std::move(folder)) {}

  ports::FileSystem* disk_;
  std::string folder_;

  // The manifest held compactly, so that a store of many thousand records
  // costs a few hundred bytes each: digests as their 32 bytes, texts in
  // one string, each distinct source once.
  using DigestBytes = std::array<unsigned char, 32>;
  struct DigestHash {
    std::size_t operator()(const DigestBytes& d) const;
  };
  struct TextRef {
    std::uint32_t At = 0;
    std::uint32_t Size = 0;
  };
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;
  struct KeptLine {
    DigestBytes Digest{};
    DigestBytes Analysed{};
    bool HasAnalysed = false;
    TextRef Time;
    std::uint32_t Source = 0;  // into sources_
  };
  struct TieLine {
    DigestBytes Digest{};
    long ArchiveNumber = 0;
    TextRef Lab;
    TextRef Time;
    std::uint32_t Kept = kNone;  // the latest kept line of its record before it
  };

  TextRef Keep(std::string_view text);
  std::string_view Text(TextRef ref) const;
  std::uint32_t SourceIndex(trail::RecordSource source);
  StoredRecord Record(const TieLine& tie) const;
  std::string KeptBeforeDigest(std::uint32_t kept) const;  // "" for the first kept line
  // MsRaw as the analysis of the record `digest` left it, `depth` records back at most.
  std::optional<state::RawRecord> ValuesAfter(const std::string& digest, int depth) const;

  std::vector<TieLine> ties_;                       // every tie, in the manifest's order
  std::vector<KeptLine> kept_lines_;                // every kept line, in the manifest's order
  std::unordered_map<long, std::uint32_t> latest_;  // archive number -> its latest tie
  std::unordered_map<DigestBytes, std::uint32_t, DigestHash> kept_;  // digest -> latest kept line
  std::string texts_;                                                // times and lab numbers
  std::vector<trail::RecordSource> sources_;
  std::unordered_map<std::string, std::uint32_t> source_index_;
  std::vector<std::string> problems_;
  long more_problems_ = 0;
};

}  // namespace rawstore
