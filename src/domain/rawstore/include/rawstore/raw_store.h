// The raw store: every record the program accepts, kept exactly as it was
// received (the bytes from the start character to the end of the record)
// in the folder RAW beside the archive, as RAW/<sha256>.raw, and the
// manifest RAW/MANIFEST.TXT, one line per event:
//
//   <time> kept sha256=<hex> bytes=<n> port=COM1 device=/dev/ttyS0 line="9600 8N1"
//   <time> kept sha256=<hex> bytes=<n> file=MSII.DAT
//   <time> kept sha256=<hex> bytes=<n> file=MSII.DAT analysed=<hex>
//   <time> tied sha256=<hex> archive=<N> lab=<lab number>
//   <time> discarded sha256=<hex>
//
// each ending in the chain fields seq=<n> prev=<digest> (mac=<HMAC> with
// the trail's key), as the event log's lines do. A short capture's
// analysis uses values held from the sample before: the record it really
// used is kept too (its values written out whole), and its kept line names
// it as analysed=.
//
// The archive files are never touched. A record file appears under its
// name complete or not at all; a manifest line is durable before the
// call returns. Nothing here throws for a disk failure: it comes back as a
// message for the operator, and the sample goes on.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ports/files.h"
#include "trail/iso_time.h"
#include "trail/record_source.h"

namespace rawstore {

inline constexpr std::string_view kFolderName = "RAW";
inline constexpr std::string_view kManifestName = "MANIFEST.TXT";

// The events of the manifest.
inline constexpr std::string_view kKept = "kept";
inline constexpr std::string_view kTied = "tied";
inline constexpr std::string_view kDiscarded = "discarded";

// The name of the field that names the record a short capture's analysis
// used: the values received, then those held from the sample before.
inline constexpr std::string_view kAnalysedKey = "analysed";

// GRANULOG_RAW_STORE: "off", "no", "false" or "0" (any case) turns the
// store off; unset or anything else leaves it on.
bool EnabledBySetting(std::optional<std::string_view> value);

// A record handed to the store, for the later calls about the same sample.
struct Kept {
  std::string Digest;                  // SHA-256 of the record, always set
  bool Stored = false;                 // the record and its kept line are on disk
  std::optional<std::string> Failure;  // a message to show once, when it could not be kept
};

class RawStore {
 public:
  // `folder` is the archive's folder. A store that is not `enabled` writes
  // nothing and reports nothing; it still gives the records' digests.
  // With a `key`, the manifest's chain is keyed.
  RawStore(ports::FileSystem& disk, std::string folder, bool enabled,
           trail::NowText now = trail::IsoLocalNow, std::optional<std::string> key = std::nullopt);

  // Keeps a record as received. The same record received again is written
  // once and gets a kept line each time. `used` is the record its analysis
  // uses when that is not the record received (a short capture); it is
  // kept as well and named on the kept line.
  Kept Keep(std::string_view record, const trail::RecordSource& source, std::string_view used = {});

  // The sample of a kept record was saved as archive record
  // `archive_number`, with lab number `lab_number` (the archive's code page
  // 437 text). Returns a message when the tie could not be written;
  // nothing when the record was not stored in the first place (its failure
  // was reported then).
  std::optional<std::string> TieToArchive(const Kept& kept, long archive_number,
                                          std::string_view lab_number);

  // Whether the store keeps records (GRANULOG_RAW_STORE).
  bool Enabled() const { return enabled_; }

  // The sample of a kept record was discarded; the record stays.
  std::optional<std::string> MarkDiscarded(const Kept& kept);

 private:
  std::optional<std::string> AppendManifest(const trail::Line& line, const char* what);
  void AppendChained(const trail::Line& line);
  void KeepFile(std::string_view bytes, const std::string& digest);

  ports::FileSystem& disk_;
  std::string folder_;
  std::string raw_folder_;
  bool enabled_;
  trail::NowText now_;
  std::optional<std::string> key_;
};

// Where a record of digest `digest` lives, relative to the archive folder.
std::string RecordPath(std::string_view folder, std::string_view digest);
std::string ManifestPath(std::string_view folder);

}  // namespace rawstore
