/*
 * Builds the captures and stored records that tests start from. A demo capture is cut into lines,
 * chosen lines are replaced by position, and the lines are joined again behind a start character.
 * KeepInStore puts the record part of such a text in the raw store first, because both ways on,
 * discarding it or archiving and tying it, need the entry that Keep returns.
 */
#include "full_record_captures.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "archive/writer.h"
#include "batch/capture_analysis.h"
#include "platform/platform.h"
#include "ports/files.h"
#include "rawstore/raw_store.h"
#include "state/ta_classes.h"
#include "support/capture_variants.h"
#include "support/tmux_session.h"

namespace fullrecordtest {

std::string SourceFile(const std::string& path) {
  std::ifstream in(support::SourceDir() + "/" + path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Capture(const std::map<int, std::string>& values, bool only_these_counts,
                    const std::string& demo_file) {
  const std::string demo = SourceFile(demo_file);
  std::vector<std::string> lines;
  std::size_t at = 1;  // after the start character
  while (at <= demo.size()) {
    // A file ending in CR LF gives one last empty line, as the loop still runs with at equal to
    // the size; joining restores that ending.
    const std::size_t end = demo.find("\r\n", at);
    lines.push_back(demo.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 2;
  }
  if (only_these_counts)
    for (int v = 79; v <= 334; ++v) lines[static_cast<std::size_t>(v - 1)] = "0";
  // Set after the zeros so that given counts survive; position 79 is lines[78].
  for (const auto& [position, text] : values) lines[static_cast<std::size_t>(position - 1)] = text;
  std::string out = "\x02";
  for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\r\n" : "") + lines[i];
  return out;
}

// insert leaves a key that is already present, so a caller's own 7 or 8 wins.
std::map<int, std::string> Blank(std::map<int, std::string> values) {
  values.insert({7, "0"});
  values.insert({8, "1"});
  return values;
}

void KeepInStore(const std::string& folder, const std::string& capture, const std::string& lab,
                 float tube, const std::string& sample_id) {
  platform::Files disk(".", platform::WithoutSyncs());
  rawstore::RawStore store(disk, folder, true);
  const std::string record = support::RecordPart(capture);
  const rawstore::Kept kept = store.Keep(record, trail::FileSource("MSII.DAT"));
  if (lab.empty()) {
    store.MarkDiscarded(kept);
    return;
  }
  const batch::FileResult result =
      batch::AnalyseCapture("MSII.DAT", record, *state::FindTube(tube), {});
  state::RunState run = batch::ShownRun(result);
  run.Sample.Operator = "bench tech";
  run.Sample.SampleId = sample_id;
  // "AB123" is split into "AB" and "123".
  run.Sample.LabLetters = lab.substr(0, 2);
  run.Sample.LabDigits = lab.substr(2);
  platform::Files files(folder);
  const archive::SaveResult saved =
      archive::ArchiveSample(files, run.Sample, run.Stamp, run.TaResTable);
  store.TieToArchive(kept, saved.ArchiveNumber, lab);
}

}  // namespace fullrecordtest
