/*
 * Adds warnings to a report's samples by looking at them side by side. CheckSamplesTogether makes
 * one pass that checks each drawn sample against the reference materials and collects the runs of
 * each lab number. TakeCounts then fills in total counts from the raw stores, and only after that
 * are the groups compared, since the comparison takes the counts from the runs. GroupWarning words
 * the outcome, which every member of the group receives.
 */
#include "report_checks.h"

#include <map>
#include <memory>
#include <string>

#include "export/sample_text.h"
#include "replicate_groups.h"
#include "samplesets/reference_material.h"
#include "samplesets/replicates.h"

namespace commands {
namespace {

// Reads r.Drawn without testing it, so the caller must pass only drawn samples.
void CheckReference(report::ReportSample& r,
                    const std::vector<samplesets::ReferenceMaterial>& materials) {
  const archive::SampleValues& s = r.Archived.Sample;
  const samplesets::ReferenceMaterial* m =
      samplesets::MaterialOf(materials, GroupKey(s, true), exporter::Utf8Text(s.SampleId));
  if (m == nullptr) return;
  if (const std::optional<double> um = samplesets::MeasuredUm(m->Statistic, r.Drawn->Stats))
    r.Warnings.push_back("QC " + samplesets::RunVerdict(*m, *um));
  else
    r.Warnings.push_back("QC " + m->Name +
                         ": the certified size cannot be read from these classes");
}

// The runs of one lab number in the selection, in its order.
struct LabRuns {
  // Members and Runs grow together: Runs[k] belongs to samples[Members[k]].
  std::vector<std::size_t> Members;  // indices into the samples
  std::vector<samplesets::ReplicateRun> Runs;
};

// A run's name in the group's words: its archive number, with its folder
// when the group spans folders.
std::string RunName(const report::ReportSample& r, bool folders) {
  const std::string number = std::to_string(r.Archived.Sample.Number);
  return folders ? r.Archived.Folder + ":" + number : number;
}

// The total counts of the runs whose raw records are kept; each folder's
// raw store read once.
void TakeCounts(const std::vector<report::ReportSample>& samples,
                std::map<std::string, LabRuns>& groups) {
  std::map<std::string, std::shared_ptr<const SavedStore>> stores;
  for (auto& [key, g] : groups) {
    // A lone run is never compared, so its raw store need not be loaded for it.
    if (g.Members.size() < 2) continue;
    for (std::size_t k = 0; k < g.Members.size(); ++k) {
      const report::ReportSample& r = samples[g.Members[k]];
      const std::string& folder = r.Archived.Folder;
      // The folder's entry is created before loading, so a store that could not be had stays as a
      // null pointer and is not tried again for the next run. Those runs keep an unknown count.
      auto [at, fresh] = stores.try_emplace(folder);
      if (fresh) at->second = LoadStore(folder);
      if (!at->second) continue;
      const SavedSample saved{r.Archived.Sample,
                              at->second->Records->ByArchiveNumber(r.Archived.Sample.Number),
                              at->second};
      g.Runs[k].TotalCount = KeptCount(folder, saved);
    }
  }
}

std::string GroupWarning(const std::vector<report::ReportSample>& samples, const std::string& key,
                         const LabRuns& g, const samplesets::GroupResult& result) {
  bool folders = false;
  // Comparing each member with the first is enough to tell whether more than one folder is
  // involved. If so, names carry the folder, since two archives may both have a sample 4: "a:4,
  // b:4" instead of "4, 4".
  for (std::size_t i : g.Members)
    folders |= samples[i].Archived.Folder != samples[g.Members.front()].Archived.Folder;
  std::string numbers;
  for (std::size_t i : g.Members)
    numbers += (numbers.empty() ? "" : ", ") + RunName(samples[i], folders);
  // Flagged counts are added whatever the verdict, so a group that passes or was not judged can
  // still get a warning.
  std::string what = result.Judged && !result.Passes ? FailedMeasuresText(result) : "";
  for (const samplesets::CountPair& p : result.CountsFlagged)
    what +=
        (what.empty() ? "" : "; ") + CountPairText(p, RunName(samples[g.Members[p.First]], folders),
                                                   RunName(samples[g.Members[p.Second]], folders));
  if (what.empty()) return {};
  return "replicates of lab number " + key + " (samples " + numbers + ") fail: " + what;
}

}  // namespace

void CheckSamplesTogether(std::vector<report::ReportSample>& samples,
                          const settings::Settings& config) {
  std::map<std::string, LabRuns> groups;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    report::ReportSample& r = samples[i];
    if (!r.Drawn) continue;
    CheckReference(r, config.References);
    const std::string key = GroupKey(r.Archived.Sample, true);
    if (key.empty()) continue;
    LabRuns& g = groups[key];
    g.Members.push_back(i);
    // The count starts out unknown and is filled in by TakeCounts once all groups are complete.
    g.Runs.push_back({SampleName(r.Archived.Sample), r.Drawn->Data, std::nullopt});
  }
  TakeCounts(samples, groups);
  for (const auto& [key, g] : groups) {
    if (g.Runs.size() < 2) continue;
    const std::string warning =
        GroupWarning(samples, key, g, samplesets::CompareReplicates(g.Runs, config.Replicates));
    if (warning.empty()) continue;
    for (std::size_t i : g.Members) samples[i].Warnings.push_back(warning);
  }
}

}  // namespace commands
