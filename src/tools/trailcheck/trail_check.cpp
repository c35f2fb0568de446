#include "trailcheck/trail_check.h"

#include "eventlog/chain.h"
#include "eventlog/event_log.h"
#include "rawstore/raw_store.h"
#include "text/cp437.h"
#include "trail/line_format.h"
#include "trail_scans.h"

namespace trailcheck {
namespace {

std::string Relative(std::string_view name) {
  return std::string(rawstore::kFolderName) + "/" + std::string(name);
}

// The breaks of a chain, each a problem.
void CheckChain(ports::FileSystem& disk, const std::string& path, const std::string& shown,
                eventlog::ChainOptions options, Problems& problems) {
  const eventlog::ChainReport report = eventlog::VerifyChainAt(disk, path, options);
  for (const eventlog::ChainBreak& b : report.Breaks)
    problems.Add(shown + " line " + std::to_string(b.Line) + ": " + b.What);
  problems.Count(report.MoreBreaks);
}

struct SampleCheck {
  const std::string& Name;  // "sample 3 (AB123)"
  const std::string& Lab;   // the archive's, UTF-8
  Problems& Found;

  // A tie or save line of the sample under another lab number.
  void SameLab(const Mention& m, const std::string& where, const char* what) const {
    if (m.Lab != Lab)
      Found.Add(Name + ": " + where + " line " + std::to_string(m.Line) + " " + what +
                " it under lab number \"" + trail::ShownText(m.Lab) + "\"");
  }
};

}  // namespace

TrailReport CheckTrail(ports::FileSystem& disk, archive::ArchiveReader& archive,
                       const std::string& folder, const std::string* key) {
  TrailReport report;
  const long count = static_cast<long>(archive.Count());
  report.Samples = count;
  Problems problems;
  const std::string manifest_name = Relative(rawstore::kManifestName);
  const std::string log_name(eventlog::kLogName);

  const ManifestScan ties = ScanManifest(disk, folder, count, true, problems);
  const LogScan saves = ScanLog(disk, folder, count, problems);
  report.ManifestFound = ties.Exists;
  report.LogFound = saves.Exists;
  report.Ties = ties.Ties;
  report.Saves = saves.Saves;
  eventlog::ChainOptions chain;
  chain.Key = key;
  if (ties.Exists) {
    chain.UnchainedStart = true;  // a manifest begun before it was chained
    CheckChain(disk, rawstore::ManifestPath(folder), manifest_name, chain, problems);
  }
  if (saves.Exists) {
    chain.UnchainedStart = false;
    CheckChain(disk, eventlog::LogPath(folder), log_name, chain, problems);
  }

  long first = 0;  // the first sample the trail names
  for (long n = 1; n <= count && first == 0; ++n)
    if (ties.Latest[n - 1] || saves.Latest[n - 1]) first = n;
  // A trail that received records but names no sample cannot say which
  // samples came before it: all must be tied.
  if (first == 0 && (ties.Kept > 0 || saves.Received > 0)) first = 1;
  report.BeforeTrail = first == 0 ? count : first - 1;
  for (long n = first == 0 ? count + 1 : first; n <= count; ++n) {
    const archive::EntryValues entry = archive.Entry(n);
    const std::string lab = WithoutTrailingBlanks(text::Cp437ToUtf8(entry.LabNumber));
    const std::string name = "sample " + std::to_string(n) + " (" + trail::ShownText(lab) + ")";
    const SampleCheck check{name, lab, problems};
    const std::optional<Mention>& tie = ties.Latest[n - 1];
    const std::optional<Mention>& saved = saves.Latest[n - 1];
    if (ties.Exists && !tie) problems.Add(name + ": no tie in " + manifest_name);
    if (saves.Exists && !saved) problems.Add(name + ": no sample-saved line in " + log_name);
    if (tie) check.SameLab(*tie, manifest_name, "ties");
    if (saved) check.SameLab(*saved, log_name, "saves");
    if (tie && saved && tie->Digest != saved->Digest)
      problems.Add(name + ": " + log_name + " line " + std::to_string(saved->Line) +
                   " names the record " + trail::ShownText(saved->Digest) + ", " + manifest_name +
                   " line " + std::to_string(tie->Line) + " ties " + trail::ShownText(tie->Digest));
  }
  report.Problems = problems.Named();
  report.MoreProblems = problems.More();
  return report;
}

}  // namespace trailcheck
