#include "trail_scans.h"

#include <cerrno>
#include <charconv>
#include <functional>
#include <memory>
#include <system_error>

#include "eventlog/event_log.h"
#include "eventlog/events.h"
#include "rawstore/raw_store.h"
#include "rawstore/stored_records.h"
#include "trail/digest.h"
#include "trail/durable_files.h"
#include "trail/line_format.h"
#include "trail/line_reader.h"

namespace trailcheck {
namespace {

// The names the files are given in messages, relative to the folder.
const std::string kManifestName =
    std::string(rawstore::kFolderName) + "/" + std::string(rawstore::kManifestName);
const std::string kLogName(eventlog::kLogName);

// Calls each(line number, line) for every line of `path` that reads as a
// trail line; false when there is no such file. Lines that do not read are
// left to the chain's check, which names them.
bool EachLine(ports::FileSystem& disk, const std::string& path,
              const std::function<void(long, const trail::Line&)>& each) {
  const std::unique_ptr<ports::DiskFile> file = disk.OpenReading(path);
  if (!file) return false;
  if (file->Size() > trail::kMaxTextFileBytes)
    throw std::system_error(
        EFBIG, std::generic_category(),
        path + " (more than " + std::to_string(trail::kMaxTextFileBytes) + " bytes)");
  trail::LineReader reader(*file);
  long number = 0;
  for (std::optional<trail::ReadLine> row = reader.Next(); row; row = reader.Next()) {
    ++number;
    if (row->TooLong || !row->Terminated) continue;
    const trail::ParsedLine parsed = trail::ParseLine(row->Text);
    if (parsed.Error.empty()) each(number, parsed.Value);
  }
  return true;
}

// The sample a tie or a save event names, when its number is one of the
// archive's (a problem otherwise); stored as the latest of that number.
void Note(std::vector<std::optional<Mention>>& latest, long line_number, const trail::Line& line,
          const std::string& where, Problems& problems) {
  const std::string* archive = line.Find("archive");
  const std::optional<long> n = line.WholeNumber("archive");
  const std::string named = where + " line " + std::to_string(line_number) + ": " + line.Event;
  if (!n) {
    problems.Add(named + " without an archive number");
    return;
  }
  const long count = static_cast<long>(latest.size());
  if (*n > count) {
    problems.Add(named + " archive=" + trail::ShownText(*archive) + ": the archive holds " +
                 std::to_string(count) + (count == 1 ? " sample" : " samples") +
                 "; there is no sample " + trail::ShownText(*archive));
    return;
  }
  const std::string* digest = line.Find("sha256");
  const std::string* lab = line.Find("lab");
  latest[*n - 1] = Mention{line_number, digest ? *digest : "",
                           WithoutTrailingBlanks(lab ? *lab : std::string())};
}

// What is wrong with the record of a tie, or "".
std::string RecordProblem(ports::FileSystem& disk, const std::string& folder,
                          const std::string& digest) {
  if (!trail::IsDigestHex(digest)) return "no sha256 digest";
  const rawstore::RecordCheck check = rawstore::CheckRecord(disk, folder, digest);
  const std::string file = std::string(rawstore::kFolderName) + "/" + digest + ".raw";
  switch (check.State) {
    case rawstore::RecordState::Intact:
      return "";
    case rawstore::RecordState::Missing:
      return "its record " + file + " is missing";
    case rawstore::RecordState::Changed:
      return "its record " + file + " has changed (its bytes give " + check.ActualDigest + ")";
  }
  return "";
}

}  // namespace

void Problems::Add(std::string text) {
  if (named_.size() < kMaxNamed)
    named_.push_back(std::move(text));
  else
    ++more_;
}

std::string WithoutTrailingBlanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

ManifestScan ScanManifest(ports::FileSystem& disk, const std::string& folder, long count,
                          bool check_records, Problems& problems) {
  ManifestScan scan;
  scan.Latest.resize(static_cast<std::size_t>(count));
  scan.Exists =
      EachLine(disk, rawstore::ManifestPath(folder), [&](long number, const trail::Line& line) {
        scan.LastKept.clear();
        scan.LastKeptAnalysed.clear();
        const std::string* digest = line.Find("sha256");
        if (line.Event == rawstore::kKept) {
          ++scan.Kept;
          // Only a digest names a file in RAW.
          if (digest != nullptr && trail::IsDigestHex(*digest)) scan.LastKept = *digest;
          const std::string* analysed = line.Find(rawstore::kAnalysedKey);
          if (analysed != nullptr && trail::IsDigestHex(*analysed))
            scan.LastKeptAnalysed = *analysed;
          return;
        }
        if (line.Event != rawstore::kTied) return;
        ++scan.Ties;
        scan.LastTiedNumber = line.WholeNumber("archive").value_or(0);
        Note(scan.Latest, number, line, kManifestName, problems);
        if (!check_records) return;
        const std::string problem = RecordProblem(disk, folder, digest ? *digest : "");
        if (!problem.empty())
          problems.Add(
              kManifestName + " line " + std::to_string(number) + ": tie of sample " +
              trail::ShownText(line.Find("archive") ? *line.Find("archive") : std::string("?")) +
              ": " + problem);
      });
  return scan;
}

LogScan ScanLog(ports::FileSystem& disk, const std::string& folder, long count,
                Problems& problems) {
  LogScan scan;
  scan.Latest.resize(static_cast<std::size_t>(count));
  scan.Exists =
      EachLine(disk, eventlog::LogPath(folder), [&](long number, const trail::Line& line) {
        const std::string_view event = line.Event;
        if (event == eventlog::kRecordReceivedEvent) {
          ++scan.Received;
          const std::string* digest = line.Find("sha256");
          scan.LastReceived = digest ? *digest : "";
          scan.Settled = false;
          return;
        }
        const bool saved =
            event == eventlog::kSampleSavedEvent || event == eventlog::kRecoveredEvent;
        if (saved || event == "sample-discarded" || event == "analysis-abandoned" ||
            event == "record-refused")
          scan.Settled = true;
        if (!saved) return;
        ++scan.Saves;
        Note(scan.Latest, number, line, kLogName, problems);
      });
  return scan;
}

}  // namespace trailcheck
