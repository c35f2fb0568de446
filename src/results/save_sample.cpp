#include <cstdint>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "console/text_rules.h"
#include "results/archive.h"

namespace results {
namespace {

// Keeps what a save changes in one file so that a failed save can give the
// file back its earlier bytes and length. Records written past the earlier
// end need only the cut; records inside it (stray bytes of an earlier
// crash) get their old bytes back.
class FileUndo {
 public:
  FileUndo(console::RecordFile& file, std::size_t record_length)
      : file_(file), length_(static_cast<std::int64_t>(record_length)), size_(file.SizeInBytes()) {}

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
  console::RecordFile& file_;
  std::int64_t length_;
  std::int64_t size_;
  bool touched_ = false;
  std::vector<Kept> kept_;
};

SaveResult Refused(std::string message) { return {SaveOutcome::Refused, std::move(message)}; }

}  // namespace

SaveResult ArchiveSample(console::FileSystem& files, const state::SampleInfo& sample,
                         const state::DateStamp& stamp, const state::ResultTable& table) {
  std::unique_ptr<console::RecordFile> index;
  std::unique_ptr<console::RecordFile> records;
  std::unique_ptr<FileUndo> index_undo;
  std::unique_ptr<FileUndo> records_undo;
  try {
    index = files.OpenRecordFile(kIndexFileName, kIndexRecordLength);
    index_undo = std::make_unique<FileUndo>(*index, kIndexRecordLength);
    const std::string header = index->Read(1);
    const long long count = ArchiveCount(header);
    if (count == kArchiveLimit) {
      return Refused(
          "The archive is full (9999 samples) - nothing saved.\n"
          "Start a new archive folder.");
    }
    if (count < 0 || count > kArchiveLimit) {
      return Refused("The archive index CLTR.NDX is damaged (its count reads " +
                     std::to_string(count) + ") - nothing saved.");
    }
    records = files.OpenRecordFile(kRecordFileName, kSampleRecordLength);
    records_undo = std::make_unique<FileUndo>(*records, kSampleRecordLength);

    // Record first, then the entry, then the count: until the count is
    // raised, what was written lies past the records it counts.
    records_undo->Write(count + 1, SampleRecord(sample, stamp, table));
    records->Sync();
    index_undo->Write(count + 2, IndexEntry(sample));
    index->Sync();
    index_undo->Write(1, IndexHeader(count + 1, header), &header);
    index->Sync();
    return {};
  } catch (const std::system_error& e) {
    std::string message = "The sample was not saved: " + std::string(e.what()) + "\n";
    try {
      // The count first, so that it never counts more than the records hold.
      if (index_undo) index_undo->Restore();
      if (records_undo) records_undo->Restore();
      message += "The archive is unchanged.";
    } catch (const std::system_error& again) {
      message += "The archive could not be put back: " + std::string(again.what());
    }
    return {SaveOutcome::Failed, std::move(message)};
  }
}

SaveResult SaveSample(console::Console& con, console::FileSystem& files,
                      const state::RunState& run) {
  con.Out().Line("SAVING DATA");
  con.Refresh();  // the operator sees it while the disk works
  SaveResult result = ArchiveSample(files, run.Sample, run.Stamp, run.TaResTable);
  if (result.Outcome != SaveOutcome::Saved) {
    con.Beep();
    std::string_view rest = result.Message;
    for (std::size_t cut; (cut = rest.find('\n')) != std::string_view::npos;
         rest.remove_prefix(cut + 1))
      con.Out().Line(rest.substr(0, cut));
    con.Out().Line(rest);
  }
  return result;
}

}  // namespace results
