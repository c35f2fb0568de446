/*
 * Analyses records with a blank taken off, either one named source for a distribution or the saved
 * samples of some folders for export. Both ways select a record first, prepare it with the
 * options, and turn the prepared result into the caller's form. They differ on failure: the single
 * source yields nothing, while the archive walk leaves the sample or folder out, clears well and
 * goes on.
 */
#include "blank_sources.h"

#include <cstdio>

#include "sample_export.h"
#include "statistics/result_table_input.h"
#include "trail/line_format.h"

namespace commands {

std::optional<BlankSource> LoadWithBlank(const std::string& source,
                                         const FullRecordOptions& options, const state::Tube* tube,
                                         const std::string& folder) {
  const std::optional<SelectedRecord> selected = SelectRecord(source, folder, tube);
  if (!selected) return std::nullopt;
  std::optional<PreparedSample> p = PrepareSample(*selected, options, folder, {});
  if (!p) return std::nullopt;
  const std::string title =
      p->Result.Name + (p->Blank ? " less blank " + p->Blank->Name : std::string());
  try {
    plot::Sample sample = plot::MakeSample(
        {title, selected->Tube->Diameter},
        statistics::FromResultTable(p->Result.Sample.Sizes.TaResTable, *selected->Tube));
    return BlankSource{std::move(sample), std::move(*p)};
  } catch (const statistics::DistributionError& e) {
    std::fprintf(stderr, "granulog: %s: %s\n", trail::ShownText(p->Result.Name).c_str(), e.what());
    return std::nullopt;
  }
}

std::vector<exporter::ArchivedSample> ArchiveWithBlank(const std::vector<std::string>& folders,
                                                       const FullRecordOptions& options,
                                                       bool& well) {
  std::vector<exporter::ArchivedSample> out;
  for (const std::string& folder : folders) {
    std::optional<std::vector<SavedSample>> saved =
        FindSaved(folder, selection::Classify("all", false, kSamplesOrAll), OfLab::Every);
    // well is only ever lowered here, so the caller must start it as true.
    if (!saved) {
      well = false;
      continue;
    }
    for (SavedSample& s : *saved) {
      // Copied before s is moved into SelectSaved; RecomputedSample still needs the archived
      // values below.
      const archive::SampleValues archived = s.Archived;
      const std::optional<SelectedRecord> selected = SelectSaved(std::move(s), folder, nullptr);
      const std::optional<PreparedSample> p =
          selected ? PrepareSample(*selected, options, folder, {}) : std::nullopt;
      // A sample prepared without a blank counts as a failure too, as the folder text below reads
      // the blank's name and digest.
      if (!p || !p->Blank) {
        well = false;
        continue;
      }
      out.push_back(RecomputedSample(
          archived, p->Result,
          folder + " (less blank " + p->Blank->Name + ", sha256 " + p->Blank->Digest + ")"));
    }
  }
  return out;
}

}  // namespace commands
