/*
 * Loads the manifest into compact tables, answers from them which record belongs to a saved
 * sample, and reads that record's file to check it against its digest. Load makes one pass in
 * manifest order, so that a tie can point to the latest kept line above it; the lookups turn ties
 * back into StoredRecords through Record. RecordAnalysed takes such a StoredRecord and, for a
 * short capture with no analysed record named, has ValuesAfter work back through the records kept
 * earlier. The tables stay as Load left them, while record files are read anew at each check.
 */
#include "rawstore/stored_records.h"

#include <cerrno>
#include <charconv>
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

// A digest's 64 lower-case hex digits (trail::IsDigestHex) as its 32 bytes, and back.
std::array<unsigned char, 32> DigestOf(std::string_view hex) {
  // Holds only for the digits 0-9 and a-f, so callers test the text with IsDigestHex first. "3f"
  // gives 3 << 4 | 15 = 63.
  auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
  std::array<unsigned char, 32> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<unsigned char>(nibble(hex[2 * i]) << 4 | nibble(hex[2 * i + 1]));
  return bytes;
}
std::string DigestHex(const std::array<unsigned char, 32>& bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex(2 * bytes.size(), '0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // High half first, the reverse of DigestOf: 63 gives "3f".
    hex[2 * i] = kHex[bytes[i] >> 4];
    hex[2 * i + 1] = kHex[bytes[i] & 15];
  }
  return hex;
}

// Strips spaces only, not tabs. The result is a view into `text` and must not outlive it.
std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Scans a stored record's values over `values`; the number taken (0 for
// what is not a record).
int ScanOver(std::string_view bytes, state::RawRecord& values) {
  // The scan gets the bytes after the start character. A refused scan counts as 0 values, whatever
  // its own count.
  if (bytes.empty() || bytes[0] != state::kStx) return 0;
  const rawdata::ScanResult scan = rawdata::ScanRecord(bytes.substr(1), values);
  return scan.Refused == rawdata::Refusal::None ? scan.Values : 0;
}

}  // namespace

StoredRecords StoredRecords::Load(ports::FileSystem& disk, const std::string& folder) {
  StoredRecords out(disk, folder);
  const std::string path = ManifestPath(folder);
  const std::unique_ptr<ports::DiskFile> file = disk.OpenReading(path);
  if (!file) return out;
  if (file->Size() > trail::kMaxTextFileBytes)
    throw std::system_error(
        EFBIG, std::generic_category(),
        path + " (more than " + std::to_string(trail::kMaxTextFileBytes) + " bytes)");
  // Read for its contents: the chain is the trail check's to verify.
  trail::LineReader reader(*file, trail::LineReader::NoDigests{});
  long number = 0;
  for (std::optional<trail::ReadLine> row = reader.Next(); row; row = reader.Next()) {
    // Skipped lines are counted too, so that the numbers in Problems() match the file.
    ++number;
    // With 25 unreadable lines, 20 are named and more_problems_ ends at 5.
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
      KeptLine k;
      k.Digest = DigestOf(*digest);
      const std::string* analysed = line.Find(kAnalysedKey);
      // A value that is not a digest is passed over, and the kept line still counts.
      if (analysed != nullptr && trail::IsDigestHex(*analysed)) {
        k.Analysed = DigestOf(*analysed);
        k.HasAnalysed = true;
      }
      k.Time = out.Keep(line.Time);
      k.Source = out.SourceIndex(trail::SourceFromLine(line));
      // The index of the line about to be added. When a record was received again, its entry in
      // kept_ moves on to the later line.
      const auto index = static_cast<std::uint32_t>(out.kept_lines_.size());
      out.kept_[k.Digest] = index;
      out.kept_lines_.push_back(k);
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
      TieLine t;
      t.Digest = DigestOf(*digest);
      t.ArchiveNumber = *n;
      t.Lab = out.Keep(*lab);
      t.Time = out.Keep(line.Time);
      // Only kept lines already read are in kept_, so this is the latest one above the tie. With
      // none, Kept stays kNone.
      if (auto k = out.kept_.find(t.Digest); k != out.kept_.end()) t.Kept = k->second;
      // A later tie of the same archive number replaces the earlier one here, but both stay in
      // ties_ for Saved and ByLabNumber.
      out.latest_[t.ArchiveNumber] = static_cast<std::uint32_t>(out.ties_.size());
      out.ties_.push_back(t);
    } else if (line.Event != kDiscarded) {
      // A discarded line is known and passes without a problem; nothing is stored for it, and its
      // record stays among the kept ones.
      problem("unknown event " + line.Event);
    }
  }
  return out;
}

std::size_t StoredRecords::DigestHash::operator()(const DigestBytes& d) const {
  std::size_t h = 0;
  // The bytes of a SHA-256 are already evenly spread, so the first few serve as the hash without
  // further mixing.
  for (std::size_t i = 0; i < sizeof h; ++i) h = h << 8 | d[i];
  return h;
}

// Gives a position and length instead of a view, because texts_ may move in memory as it grows.
StoredRecords::TextRef StoredRecords::Keep(std::string_view text) {
  const TextRef ref{static_cast<std::uint32_t>(texts_.size()),
                    static_cast<std::uint32_t>(text.size())};
  texts_.append(text);
  return ref;
}

std::string_view StoredRecords::Text(TextRef ref) const {
  return std::string_view(texts_).substr(ref.At, ref.Size);
}

std::uint32_t StoredRecords::SourceIndex(trail::RecordSource source) {
  // Consecutive lines mostly name the same port or file.
  if (!sources_.empty()) {
    // Compares with the source added last, which saves building a key for a run of lines from one
    // port or file.
    const trail::RecordSource& last = sources_.back();
    if (last.Port == source.Port && last.Device == source.Device &&
        last.LineSettings == source.LineSettings && last.File == source.File)
      return static_cast<std::uint32_t>(sources_.size() - 1);
  }
  // The zero byte between the parts keeps different sources apart: "COM1" with an empty device and
  // "COM" with device "1" would otherwise give the same key.
  std::string key = source.Port;
  for (const std::string* part : {&source.Device, &source.LineSettings, &source.File})
    key.append(1, '\0').append(*part);
  // The size before the push is the index the new source will have. A source already known keeps
  // its first index, and nothing is added.
  const auto [at, added] =
      source_index_.try_emplace(std::move(key), static_cast<std::uint32_t>(sources_.size()));
  if (added) sources_.push_back(std::move(source));
  return at->second;
}

// The line just above in the manifest's order of kept lines, whichever record it names: index 3
// gives the digest of index 2.
std::string StoredRecords::KeptBeforeDigest(std::uint32_t kept) const {
  return kept == 0 ? std::string() : DigestHex(kept_lines_[kept - 1].Digest);
}

StoredRecord StoredRecords::Record(const TieLine& tie) const {
  StoredRecord r;
  r.Digest = DigestHex(tie.Digest);
  r.ArchiveNumber = tie.ArchiveNumber;
  r.LabNumber = Text(tie.Lab);
  r.TiedAt = Text(tie.Time);
  // A tie with no kept line before it leaves KeptAt, Source, Analysed and KeptBefore empty.
  if (tie.Kept != kNone) {
    const KeptLine& k = kept_lines_[tie.Kept];
    r.KeptAt = Text(k.Time);
    r.Source = sources_[k.Source];
    if (k.HasAnalysed) r.Analysed = DigestHex(k.Analysed);
    r.KeptBefore = KeptBeforeDigest(tie.Kept);
  }
  return r;
}

std::vector<StoredRecord> StoredRecords::Saved() const {
  std::vector<StoredRecord> out;
  out.reserve(ties_.size());
  for (const TieLine& t : ties_) out.push_back(Record(t));
  return out;
}

std::vector<KeptRecord> StoredRecords::Kept() const {
  std::vector<KeptRecord> out;
  out.reserve(kept_lines_.size());
  for (const KeptLine& k : kept_lines_)
    out.push_back({DigestHex(k.Digest), std::string(Text(k.Time)), sources_[k.Source]});
  return out;
}

std::optional<StoredRecord> StoredRecords::ByArchiveNumber(long n) const {
  const auto latest = latest_.find(n);
  if (latest == latest_.end()) return std::nullopt;
  return Record(ties_[latest->second]);
}

std::vector<StoredRecord> StoredRecords::ByLabNumber(std::string_view lab_number) const {
  std::vector<StoredRecord> out;
  // Blanks are dropped on both sides, so "A12" finds a sample saved as "A12  ". The rest must
  // match byte for byte, in UTF-8.
  for (const TieLine& t : ties_)
    if (WithoutTrailingBlanks(Text(t.Lab)) == WithoutTrailingBlanks(lab_number))
      out.push_back(Record(t));
  return out;
}

RecordCheck CheckRecord(ports::FileSystem& disk, std::string_view folder, std::string_view digest) {
  RecordCheck check;
  check.Path = RecordPath(folder, digest);
  std::optional<std::string> bytes = trail::ReadBounded(disk, check.Path, kMaxRecordFileBytes);
  // No such file: State keeps its default, Missing, and Bytes and ActualDigest stay empty.
  if (!bytes) return check;
  check.Bytes = std::move(*bytes);
  check.ActualDigest = trail::Sha256Hex(check.Bytes);
  // The digests are compared as text, so `digest` must be in the form Sha256Hex writes.
  check.State = check.ActualDigest == digest ? RecordState::Intact : RecordState::Changed;
  return check;
}

RecordCheck StoredRecords::Check(std::string_view digest) const {
  return CheckRecord(*disk_, folder_, digest);
}

std::optional<state::RawRecord> StoredRecords::ValuesAfter(const std::string& digest,
                                                           int depth) const {
  // The empty digest that stands for "no record before" fails the hex test and ends here too.
  if (depth <= 0 || !trail::IsDigestHex(digest)) return std::nullopt;
  const auto kept = kept_.find(DigestOf(digest));
  if (kept == kept_.end()) return std::nullopt;
  const KeptLine& line = kept_lines_[kept->second];
  state::RawRecord values{};
  // The analysed record was written out with its carried values in it, so there is no need to go
  // further back.
  if (line.HasAnalysed) {
    const RecordCheck used = Check(DigestHex(line.Analysed));
    if (used.State != RecordState::Intact || ScanOver(used.Bytes, values) == 0) return std::nullopt;
    return values;
  }
  const RecordCheck received = Check(digest);
  if (received.State != RecordState::Intact) return std::nullopt;
  // Scanned into an empty record first, to learn how many values there are; a whole record needs
  // nothing from before it.
  state::RawRecord probe{};
  const int taken = ScanOver(received.Bytes, probe);
  if (taken == 0) return std::nullopt;
  if (taken >= state::kRecordValues) return probe;
  // The first kept line has no record before it, so its missing values stay 0, as RecordAnalysed
  // also reports them.
  if (kept->second > 0) {
    // Each step back uses up one of `depth`, which bounds the recursion and the files read. If any
    // record on the way cannot give its values, the whole result is nullopt rather than a partly
    // filled record.
    std::optional<state::RawRecord> before = ValuesAfter(KeptBeforeDigest(kept->second), depth - 1);
    if (!before) return std::nullopt;
    values = *before;
  }
  // The received values go over the earlier ones, so the newest wins. If records of 338, 200 and
  // 120 values were kept in turn, the last ends with its own 1 to 120, then 121 to 200 from the
  // second and 201 to 338 from the first.
  ScanOver(received.Bytes, values);
  return values;
}

AnalysedRecord StoredRecords::RecordAnalysed(const StoredRecord& record) const {
  AnalysedRecord out;
  out.Check = Check(record.Digest);
  // From is still Received here, so a caller must look at Check.State before using the bytes.
  if (out.Check.State != RecordState::Intact) return out;
  state::RawRecord received{};
  out.ValuesReceived = ScanOver(out.Check.Bytes, received);
  const int n = out.ValuesReceived;
  // A whole record stands as received, and so do bytes that are not a record, with ValuesReceived
  // 0.
  if (n == 0 || n >= state::kRecordValues) return out;
  // The common start of each note below: with n = 120 of 338 it ends in "values 121 to 338 ".
  const std::string carried = "short: " + std::to_string(n) + " of " +
                              std::to_string(state::kRecordValues) + " values; values " +
                              std::to_string(n + 1) + " to " +
                              std::to_string(state::kRecordValues) + " ";
  if (!record.Analysed.empty()) {
    out.From = AnalysedRecord::Origin::Kept;
    // Check now describes the analysed record, which may itself be Missing or Changed, while
    // ValuesReceived still counts the record received.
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
    // Same order as in ValuesAfter: the received values replace the first n, and the rest stay as
    // the earlier sample left them.
    ScanOver(out.Check.Bytes, *values);
    text = rawdata::RecordText(*values);
  }
  // Either the earlier values could not be had, or RecordText could not write one so that it reads
  // back exactly. From stays Received, and Check holds the short record.
  if (!text) {
    out.Note = carried + "were carried from the sample before, and the record kept before it (" +
               RecordPath(folder_, record.KeptBefore) + ") cannot give them";
    return out;
  }
  out.From = AnalysedRecord::Origin::Reconstructed;
  // Only the bytes change: Path, State and ActualDigest remain those of the record received, so
  // ActualDigest is not the digest of these bytes.
  out.Check.Bytes = std::move(*text);
  out.Note =
      carried + "taken from the record kept before it, " + RecordPath(folder_, record.KeptBefore);
  return out;
}

}  // namespace rawstore
