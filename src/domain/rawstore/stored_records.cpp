#include "rawstore/stored_records.h"

#include <cerrno>
#include <charconv>
#include <map>
#include <system_error>

#include "eventlog/event_log.h"
#include "manifest.h"
#include "rawdata/record_scan.h"
#include "rawstore/raw_store.h"
#include "trail/digest.h"
#include "trail/durable_files.h"
#include "trail/line_format.h"
#include "trail/line_reader.h"

namespace rawstore {
namespace {

// No record the program accepts is longer: its start character and what
// may follow it.
constexpr std::int64_t kMaxRecordFileBytes = std::int64_t{rawdata::kMaxRecordBytes} + 1;

// A short record takes its missing values from the one before, which may
// be short itself: so far back and no further.
constexpr int kMaxCarriedBack = 16;

std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Scans a stored record's values over `values`; the number taken (0 for
// what is not a record).
int ScanOver(std::string_view bytes, state::RawRecord& values) {
  if (bytes.empty() || bytes[0] != state::kStx) return 0;
  const rawdata::ScanResult scan = rawdata::ScanRecord(bytes.substr(1), values);
  return scan.Refused == rawdata::Refusal::None ? scan.Values : 0;
}

}  // namespace

StoredRecords StoredRecords::Load(trail::Disk& disk, const std::string& folder) {
  StoredRecords out(disk, folder);
  const std::string path = ManifestPath(folder);
  const std::unique_ptr<trail::DiskFile> file = disk.OpenReading(path);
  if (!file) return out;
  if (file->Size() > trail::kMaxTextFileBytes)
    throw std::system_error(
        EFBIG, std::generic_category(),
        path + " (more than " + std::to_string(trail::kMaxTextFileBytes) + " bytes)");
  trail::LineReader reader(*file);
  std::string last_kept;  // the record of the latest kept line
  long number = 0;
  for (std::optional<trail::ReadLine> row = reader.Next(); row; row = reader.Next()) {
    ++number;
    auto problem = [&](const std::string& what) {
      if (out.problems_.size() < kMaxNamedProblems)
        out.problems_.push_back(path + " line " + std::to_string(number) + ": " + what);
      else
        ++out.more_problems_;
    };
    if (row->TooLong) {
      problem("longer than any manifest line");
      continue;
    }
    const trail::ParsedLine parsed = trail::ParseLine(row->Text);
    if (!parsed.Error.empty()) {
      problem(parsed.Error);
      continue;
    }
    const trail::Line& line = parsed.Value;
    const std::string* digest = line.Find("sha256");
    if (digest == nullptr || !trail::IsDigestHex(*digest)) {
      problem("no sha256 digest");
      continue;
    }
    // A chained line cut off in its chain fields may have lost the end of
    // any value before them too.
    if (line.Find("seq") != nullptr && !eventlog::EndsInChainFields(line)) {
      problem("cut off in its chain fields");
      continue;
    }
    if (line.Event == kKept) {
      const std::string* analysed = line.Find(kAnalysedKey);
      out.kept_[*digest] = {line.Time, trail::SourceFromLine(line),
                            analysed != nullptr && trail::IsDigestHex(*analysed) ? *analysed : "",
                            last_kept};
      last_kept = *digest;
      out.kept_lines_.push_back({*digest, line.Time, out.kept_[*digest].Source});
    } else if (line.Event == kTied) {
      const std::optional<long> n = line.WholeNumber("archive");
      if (!n) {
        problem("no archive number");
        continue;
      }
      // The writer writes lab= after the archive number: a tie without it
      // was cut short, and its archive number may have lost digits too.
      const std::string* lab = line.Find("lab");
      if (lab == nullptr) {
        problem("no lab number");
        continue;
      }
      StoredRecord r;
      r.Digest = *digest;
      r.ArchiveNumber = *n;
      r.LabNumber = *lab;
      r.TiedAt = line.Time;
      if (auto k = out.kept_.find(*digest); k != out.kept_.end()) {
        r.KeptAt = k->second.Time;
        r.Source = k->second.Source;
        r.Analysed = k->second.Analysed;
        r.KeptBefore = k->second.Before;
      }
      out.latest_[r.ArchiveNumber] = out.saved_.size();
      out.saved_.push_back(std::move(r));
    } else if (line.Event != kDiscarded) {
      problem("unknown event " + line.Event);
    }
  }
  return out;
}

std::optional<StoredRecord> StoredRecords::ByArchiveNumber(long n) const {
  const auto latest = latest_.find(n);
  if (latest == latest_.end()) return std::nullopt;
  return saved_[latest->second];
}

std::vector<StoredRecord> StoredRecords::ByLabNumber(std::string_view lab_number) const {
  std::vector<StoredRecord> out;
  for (const StoredRecord& r : saved_)
    if (WithoutTrailingBlanks(r.LabNumber) == WithoutTrailingBlanks(lab_number)) out.push_back(r);
  return out;
}

RecordCheck CheckRecord(trail::Disk& disk, std::string_view folder, std::string_view digest) {
  RecordCheck check;
  check.Path = RecordPath(folder, digest);
  std::optional<std::string> bytes = trail::ReadBounded(disk, check.Path, kMaxRecordFileBytes);
  if (!bytes) return check;
  check.Bytes = std::move(*bytes);
  check.ActualDigest = trail::Sha256Hex(check.Bytes);
  check.State = check.ActualDigest == digest ? RecordState::Intact : RecordState::Changed;
  return check;
}

RecordCheck StoredRecords::Check(std::string_view digest) const {
  return CheckRecord(*disk_, folder_, digest);
}

std::optional<state::RawRecord> StoredRecords::ValuesAfter(const std::string& digest,
                                                           int depth) const {
  const auto kept = kept_.find(digest);
  if (depth <= 0 || kept == kept_.end()) return std::nullopt;
  state::RawRecord values{};
  if (!kept->second.Analysed.empty()) {
    const RecordCheck used = Check(kept->second.Analysed);
    if (used.State != RecordState::Intact || ScanOver(used.Bytes, values) == 0) return std::nullopt;
    return values;
  }
  const RecordCheck received = Check(digest);
  if (received.State != RecordState::Intact) return std::nullopt;
  state::RawRecord probe{};
  const int taken = ScanOver(received.Bytes, probe);
  if (taken == 0) return std::nullopt;
  if (taken >= state::kRecordValues) return probe;
  if (!kept->second.Before.empty()) {
    std::optional<state::RawRecord> before = ValuesAfter(kept->second.Before, depth - 1);
    if (!before) return std::nullopt;
    values = *before;
  }
  ScanOver(received.Bytes, values);
  return values;
}

AnalysedRecord StoredRecords::RecordAnalysed(const StoredRecord& record) const {
  AnalysedRecord out;
  out.Check = Check(record.Digest);
  if (out.Check.State != RecordState::Intact) return out;
  state::RawRecord received{};
  out.ValuesReceived = ScanOver(out.Check.Bytes, received);
  const int n = out.ValuesReceived;
  if (n == 0 || n >= state::kRecordValues) return out;
  const std::string carried = "short: " + std::to_string(n) + " of " +
                              std::to_string(state::kRecordValues) + " values; values " +
                              std::to_string(n + 1) + " to " +
                              std::to_string(state::kRecordValues) + " ";
  if (!record.Analysed.empty()) {
    out.From = AnalysedRecord::Origin::Kept;
    out.Check = Check(record.Analysed);
    out.Note = carried + "were held from the sample before, as kept in " + out.Check.Path;
    return out;
  }
  if (record.KeptBefore.empty()) {
    out.Note = carried + "read as 0: no record was kept before it";
    return out;
  }
  std::optional<state::RawRecord> values = ValuesAfter(record.KeptBefore, kMaxCarriedBack);
  std::optional<std::string> text;
  if (values) {
    ScanOver(out.Check.Bytes, *values);
    text = rawdata::RecordText(*values);
  }
  if (!text) {
    out.Note = carried + "were carried from the sample before, and the record kept before it (" +
               RecordPath(folder_, record.KeptBefore) + ") cannot give them";
    return out;
  }
  out.From = AnalysedRecord::Origin::Reconstructed;
  out.Check.Bytes = std::move(*text);
  out.Note =
      carried + "taken from the record kept before it, " + RecordPath(folder_, record.KeptBefore);
  return out;
}

}  // namespace rawstore
