/*
 * Opens an archive's index and sample record file and gives out their contents by sample number.
 * The constructor works out how many samples both files can supply, capped by the header's count
 * where that is text. Entry, EntryLabNumber and Sample check their number against that count, then
 * read through a window that holds a run of records.
 */
#include "archive/reader.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "archive/layout.h"

namespace archive {

ArchiveReader::ArchiveReader(ports::FileSystem& files) {
  index_ = OpenOne(files, kIndexFileName, IndexEntryLayout::Length, index_present_);
  records_ = OpenOne(files, kRecordFileName, SampleRecordLayout::Length, records_present_);
  if (index_) lengths_.IndexBytes = index_->SizeInBytes();
  if (records_) lengths_.RecordBytes = records_->SizeInBytes();
  header_ = index_ ? index_->Read(1) : std::string(IndexHeaderLayout::Length, '\0');

  // OpenOne has already reported a file that is there but unreadable. Its length is not known
  // here, so the count check is left out.
  const bool unreadable = (index_present_ && !index_) || (records_present_ && !records_);
  if (!Exists() || unreadable) return;
  check_ = CheckCount(header_, lengths_);
  for (const std::string& d : check_.Disagreements)
    problems_.push_back({Problem::Level::Error, std::string(kIndexFileName), 1, 0,
                         check_.CountIsText ? "" : std::string(IndexHeaderLayout::Count.Name), d});

  const auto whole = [](std::optional<std::int64_t> bytes, std::size_t length) {
    return static_cast<long long>(bytes.value_or(0) / static_cast<std::int64_t>(length));
  };
  // The first index record is the header, so 5 whole records hold 4 entries. The max keeps an
  // empty or missing index from giving -1.
  const long long entries = std::max(0LL, whole(lengths_.IndexBytes, IndexEntryLayout::Length) - 1);
  const long long records = whole(lengths_.RecordBytes, SampleRecordLayout::Length);
  count_ = std::min(entries, records);
  if (check_.CountIsText) count_ = std::min(count_, check_.Count);
}

ArchiveReader::~ArchiveReader() = default;

std::unique_ptr<ports::RecordFile> ArchiveReader::OpenOne(ports::FileSystem& files,
                                                          std::string_view name, std::size_t length,
                                                          bool& present) {
  try {
    std::unique_ptr<ports::RecordFile> file = files.OpenRecordFileForReading(name, length);
    present = file != nullptr;
    return file;
  } catch (const std::system_error& e) {
    // There, but not readable as an archive file (a device, a folder, no
    // permission).
    present = true;
    std::string why = e.code().message();
    if (!why.empty() && why[0] >= 'a' && why[0] <= 'z') why[0] = static_cast<char>(why[0] - 32);
    problems_.push_back({Problem::Level::Error, std::string(name), 0, 0, "", why + "."});
    return nullptr;
  }
}

// The view returned points into bytes_, so it holds only until a call that reads another run.
std::string_view RecordWindow::Get(ports::RecordFile& file, std::size_t length, long long n,
                                   long long last) {
  const bool backwards = n < previous_;
  previous_ = n;
  if (n < first_ || n >= first_ + held_) {
    // A step backwards reads the run that ends at n, so that walking down also finds its next
    // records held. With a kRun of 10, stepping back to 25 reads 16 to 25.
    first_ = backwards ? std::max(1LL, n - kRun + 1) : n;
    held_ = std::min(kRun, last - first_ + 1);
    bytes_ = file.ReadRun(first_, held_);
  }
  return std::string_view(bytes_).substr(static_cast<std::size_t>(n - first_) * length, length);
}

EntryValues ArchiveReader::Entry(long long n) {
  if (n < 1 || n > count_) throw std::out_of_range("no sample " + std::to_string(n));
  // Index record n + 1 holds entry n.
  return ReadEntry(n, entries_window_.Get(*index_, IndexEntryLayout::Length, n + 1, count_ + 1));
}

// Takes the one field without reading the whole entry. The view points into the index window,
// which the next call of Entry or EntryLabNumber may refill.
std::string_view ArchiveReader::EntryLabNumber(long long n) {
  if (n < 1 || n > count_) throw std::out_of_range("no sample " + std::to_string(n));
  return Take(entries_window_.Get(*index_, IndexEntryLayout::Length, n + 1, count_ + 1),
              IndexEntryLayout::LabNumber);
}

SampleValues ArchiveReader::Sample(long long n) {
  if (n < 1 || n > count_) throw std::out_of_range("no sample " + std::to_string(n));
  return ReadSample(n, records_window_.Get(*records_, SampleRecordLayout::Length, n, count_));
}

}  // namespace archive
