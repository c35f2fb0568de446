/*
 * Writes received records under RAW, each named by its SHA-256, and appends a chained manifest
 * line for each event. Keep makes the folder, writes the record file and then the kept line; the
 * Kept it returns goes to TieToArchive or MarkDiscarded, which write nothing unless its Stored is
 * set. Every line passes through AppendChained, which takes the chain fields from the manifest's
 * present tail.
 */
#include "rawstore/raw_store.h"

#include <unistd.h>

#include <cerrno>
#include <exception>
#include <system_error>

#include "eventlog/event_log.h"
#include "manifest.h"
#include "trail/digest.h"
#include "trail/disk.h"
#include "trail/durable_files.h"

namespace rawstore {
namespace {

// Lowers A to Z only, whatever the locale; other bytes pass unchanged.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Whether the store already holds exactly these bytes under this name; a
// file of another size is not read at all.
bool AlreadyKept(ports::FileSystem& disk, const std::string& path, std::string_view record) {
  // A missing file or one with other bytes gives false, and KeepFile then writes the record.
  std::unique_ptr<ports::DiskFile> file = disk.OpenReading(path);
  if (file == nullptr || file->Size() != static_cast<std::int64_t>(record.size())) return false;
  return file->ReadAt(0, record.size()) == record;
}

}  // namespace

bool EnabledBySetting(std::optional<std::string_view> value) {
  if (!value) return true;
  // The whole text must match: "OFF" turns the store off, while "off " or an empty value leaves it
  // on.
  const std::string v = Lower(*value);
  return !(v == "off" || v == "no" || v == "false" || v == "0");
}

std::string RecordPath(std::string_view folder, std::string_view digest) {
  return trail::PathIn(trail::PathIn(folder, kFolderName), std::string(digest) + ".raw");
}

std::string ManifestPath(std::string_view folder) {
  return trail::PathIn(trail::PathIn(folder, kFolderName), kManifestName);
}

// raw_folder_ is built from the member folder_, since the parameter has been moved from by then.
// This needs folder_ to stay declared before raw_folder_ in the class.
RawStore::RawStore(ports::FileSystem& disk, std::string folder, bool enabled, trail::NowText now,
                   std::optional<std::string> key)
    : disk_(disk),
      folder_(std::move(folder)),
      raw_folder_(trail::PathIn(folder_, kFolderName)),
      enabled_(enabled),
      now_(std::move(now)),
      key_(std::move(key)) {}

void RawStore::KeepFile(std::string_view bytes, const std::string& digest) {
  const std::string path = RecordPath(folder_, digest);
  if (AlreadyKept(disk_, path, bytes)) return;
  // The process number keeps two runs in one folder off each other's
  // temporary file; one left by a run that was stopped is never read.
  const std::string temp =
      trail::PathIn(raw_folder_, "." + digest + "." + std::to_string(::getpid()) + ".tmp");
  // Process numbers are used again, so an earlier run may have left a file of this very name.
  disk_.Remove(temp);
  trail::WriteWholeFile(disk_, raw_folder_, temp, path, bytes);
}

void RawStore::AppendChained(const trail::Line& line) {
  trail::AppendLine(
      disk_, raw_folder_, ManifestPath(folder_), [this, &line](const trail::FileTail& tail) {
        // The chain fields depend on the line before, so they are worked out here from the tail
        // AppendLine hands over, and added to a copy.
        trail::Line chained = line;
        for (trail::Field& f : eventlog::NextChainFields(tail, key_ ? &*key_ : nullptr))
          chained.Fields.push_back(std::move(f));
        return trail::FormatLine(chained);
      });
}

Kept RawStore::Keep(std::string_view record, const trail::RecordSource& source,
                    std::string_view used) {
  Kept kept;
  kept.Digest = trail::Sha256Hex(record);
  if (!enabled_) return kept;
  try {
    // An empty folder name means the current folder, which has to be synced as ".".
    if (disk_.MakeFolder(raw_folder_)) disk_.SyncFolder(folder_.empty() ? "." : folder_);
    KeepFile(record, kept.Digest);
    std::string analysed;
    if (!used.empty() && used != record) {
      analysed = trail::Sha256Hex(used);
      KeepFile(used, analysed);
    }
    // The files come before the line that names them: if writing one throws, no kept line is
    // appended and Stored stays false.
    AppendChained(KeptLine(now_(), kept.Digest, record.size(), source, analysed));
    kept.Stored = true;
  } catch (const std::exception& e) {
    kept.Failure =
        "Raw record not kept in " + std::string(kFolderName) + ": " + trail::FailureReason(e);
  }
  return kept;
}

std::optional<std::string> RawStore::TieToArchive(const Kept& kept, long archive_number,
                                                  std::string_view lab_number) {
  // Without a kept line there is nothing to tie, and Keep has already given the failure.
  if (!enabled_ || !kept.Stored) return std::nullopt;
  return AppendManifest(TiedLine(now_(), kept.Digest, archive_number, lab_number),
                        "tied to its archive number");
}

std::optional<std::string> RawStore::MarkDiscarded(const Kept& kept) {
  if (!enabled_ || !kept.Stored) return std::nullopt;
  return AppendManifest(DiscardedLine(now_(), kept.Digest), "marked discarded");
}

std::optional<std::string> RawStore::AppendManifest(const trail::Line& line, const char* what) {
  try {
    AppendChained(line);
    return std::nullopt;
  } catch (const std::exception& e) {
    return "Raw record not " + std::string(what) + ": " + trail::FailureReason(e);
  }
}

}  // namespace rawstore
