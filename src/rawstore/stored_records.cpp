#include "rawstore/stored_records.h"

#include <charconv>
#include <map>

#include "manifest.h"
#include "rawdata/record_scan.h"
#include "rawstore/raw_store.h"
#include "trail/digest.h"
#include "trail/durable_files.h"
#include "trail/line_format.h"

namespace rawstore {
namespace {

// No record the program accepts is longer: its start character and what
// may follow it.
constexpr std::int64_t kMaxRecordFileBytes = std::int64_t{rawdata::kMaxRecordBytes} + 1;

std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::optional<long> WholeNumber(const std::string* text) {
  if (text == nullptr) return std::nullopt;
  long n = 0;
  const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), n);
  if (ec != std::errc() || end != text->data() + text->size() || n < 1) return std::nullopt;
  return n;
}

struct KeptEvent {
  std::string Time;
  trail::RecordSource Source;
};

}  // namespace

StoredRecords StoredRecords::Load(trail::Disk& disk, const std::string& folder) {
  StoredRecords out(disk, folder);
  const std::string path = ManifestPath(folder);
  const std::optional<std::string> read = trail::ReadBounded(disk, path, trail::kMaxTextFileBytes);
  if (!read) return out;
  const std::string& text = *read;
  std::map<std::string, KeptEvent> kept;  // digest -> latest kept line
  std::size_t at = 0;
  for (long number = 1; at < text.size(); ++number) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string_view row(text.data() + at, end - at);
    at = end + 1;
    auto problem = [&](const std::string& what) {
      out.problems_.push_back(path + " line " + std::to_string(number) + ": " + what);
    };
    const trail::ParsedLine parsed = trail::ParseLine(row);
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
    if (line.Event == kKept) {
      kept[*digest] = {line.Time, trail::SourceFromLine(line)};
      out.kept_.push_back({*digest, line.Time, kept[*digest].Source});
    } else if (line.Event == kTied) {
      const std::optional<long> n = WholeNumber(line.Find("archive"));
      if (!n) {
        problem("no archive number");
        continue;
      }
      // The writer always writes lab= last: a tie without it was cut short,
      // and its archive number may have lost digits too.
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
      if (auto k = kept.find(*digest); k != kept.end()) {
        r.KeptAt = k->second.Time;
        r.Source = k->second.Source;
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

RecordCheck StoredRecords::Check(std::string_view digest) const {
  RecordCheck check;
  check.Path = RecordPath(folder_, digest);
  std::optional<std::string> bytes = trail::ReadBounded(*disk_, check.Path, kMaxRecordFileBytes);
  if (!bytes) return check;
  check.Bytes = std::move(*bytes);
  check.ActualDigest = trail::Sha256Hex(check.Bytes);
  check.State = check.ActualDigest == digest ? RecordState::Intact : RecordState::Changed;
  return check;
}

}  // namespace rawstore
