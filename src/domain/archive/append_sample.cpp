// A sample appended to the archive: record, entry and count, each made
// durable in turn, and the archive given back as it was when a write fails.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "archive/count_check.h"
#include "archive/writer.h"

namespace archive {
namespace {

// Keeps what a save changes in one file so that a failed save can give the
// file back its earlier bytes and length. Records written past the earlier
// end need only the cut; records inside it (stray bytes of an earlier
// crash) get their old bytes back.
class FileUndo {
 public:
  FileUndo(ports::RecordFile& file, std::size_t record_length)
      : file_(file), length_(static_cast<std::int64_t>(record_length)), size_(file.SizeInBytes()) {}

  // The file's length before the save.
  std::int64_t Size() const { return size_; }

  // Writes record n, keeping first the bytes it replaces. `as_read` is the
  // record when the caller has already read it.
  void Write(std::int64_t n, std::string_view bytes, const std::string* as_read = nullptr) {
    if ((n - 1) * length_ < size_) kept_.push_back({n, as_read ? *as_read : file_.Read(n)});
    touched_ = true;
    file_.Write(n, bytes);
  }

  void Restore() {
    if (!touched_) return;
    for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) file_.Write(it->n, it->bytes);
    if (file_.SizeInBytes() > size_) file_.Truncate(size_);
    file_.Sync();
  }

 private:
  struct Kept {
    std::int64_t n;
    std::string bytes;
  };
  ports::RecordFile& file_;
  std::int64_t length_;
  std::int64_t size_;
  bool touched_ = false;
  std::vector<Kept> kept_;
};

SaveResult Refused(std::string message) { return {SaveOutcome::Refused, std::move(message)}; }

constexpr std::string_view kMendFirst =
    "Keep a copy of CLTR.NDX and CLTR.DAT, then run granulog verify in this folder.";

// A count that does not agree with the files would have the save write over
// archived samples (a count read too small) or leave a gap of zero bytes (too
// large): refuse it, naming the disagreement.
std::optional<SaveResult> Disagreement(std::string_view header,
                                       const archive::ArchiveLengths& lengths) {
  const archive::CountCheck check = archive::CheckCount(header, lengths);
  if (check.Agrees()) return std::nullopt;
  std::string message = "The archive does not agree with its count - nothing saved.\n";
  for (const std::string& d : check.Disagreements) message += d + "\n";
  return Refused(message + std::string(kMendFirst));
}

// Looks at the archive before anything is opened for writing, so that a
// refused save neither writes nor creates a file, and a file that is not a
// regular one (a device) is never opened.
std::optional<SaveResult> LookBeforeSaving(ports::FileSystem& files) {
  try {
    const std::unique_ptr<ports::RecordFile> index =
        files.OpenRecordFileForReading(kIndexFileName, IndexEntryLayout::Length);
    const std::unique_ptr<ports::RecordFile> records =
        files.OpenRecordFileForReading(kRecordFileName, SampleRecordLayout::Length);
    archive::ArchiveLengths lengths;
    if (index) lengths.IndexBytes = index->SizeInBytes();
    if (records) lengths.RecordBytes = records->SizeInBytes();
    return Disagreement(index ? index->Read(1) : std::string(), lengths);
  } catch (const std::system_error& e) {
    return SaveResult{SaveOutcome::Failed, "The sample was not saved: " + std::string(e.what()) +
                                               "\nThe archive is unchanged."};
  }
}

// Gives each file back its earlier bytes, the index first so that its count
// never claims a record that was cut; a file that cannot be put back does
// not keep the other from being put back. The lines for the operator.
std::string PutBack(FileUndo* index_undo, FileUndo* records_undo) {
  std::string failed;
  for (FileUndo* undo : {index_undo, records_undo}) {
    if (undo == nullptr) continue;
    try {
      undo->Restore();
    } catch (const std::system_error& again) {
      failed += "The archive could not be put back: " + std::string(again.what()) + "\n";
    }
  }
  if (failed.empty()) return "The archive is unchanged.";
  failed.pop_back();
  return failed;
}

}  // namespace

SaveResult ArchiveSample(ports::FileSystem& files, const state::SampleInfo& sample,
                         const state::DateStamp& stamp, const state::ResultTable& table,
                         const ports::RecordFile::LockWaiting& waiting) {
  std::unique_ptr<ports::RecordFile> index;
  std::unique_ptr<ports::RecordFile> records;
  std::unique_ptr<FileUndo> index_undo;
  std::unique_ptr<FileUndo> records_undo;
  if (std::optional<SaveResult> refused = LookBeforeSaving(files)) return *refused;
  try {
    index = files.OpenRecordFile(kIndexFileName, IndexEntryLayout::Length);
    // Another run saving into this folder finishes its save first; from
    // here on the count and the lengths are this save's alone.
    index->Lock(waiting);
    index_undo = std::make_unique<FileUndo>(*index, IndexEntryLayout::Length);
    const std::string header = index->Read(1);
    const long long count = CountValue(header);
    if (count == kArchiveLimit) {
      return Refused(
          "The archive is full (9999 samples) - nothing saved.\n"
          "Start a new archive folder.");
    }
    records = files.OpenRecordFile(kRecordFileName, SampleRecordLayout::Length);
    records_undo = std::make_unique<FileUndo>(*records, SampleRecordLayout::Length);
    // Again on the files as opened for writing, in case they changed since.
    if (std::optional<SaveResult> refused =
            Disagreement(header, {index_undo->Size(), records_undo->Size()}))
      return *refused;

    // Record first, then the entry, then the count: until the count is
    // raised, what was written lies past the records it counts.
    records_undo->Write(count + 1, SampleRecord(sample, stamp, table));
    records->Sync();
    index_undo->Write(count + 2, IndexEntry(sample));
    index->Sync();
    index_undo->Write(1, IndexHeader(count + 1, header), &header);
    index->Sync();
    return {SaveOutcome::Saved, {}, static_cast<long>(count + 1)};
  } catch (const std::system_error& e) {
    return {SaveOutcome::Failed, "The sample was not saved: " + std::string(e.what()) + "\n" +
                                     PutBack(index_undo.get(), records_undo.get())};
  }
}

}  // namespace archive
