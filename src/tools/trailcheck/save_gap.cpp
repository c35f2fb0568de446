#include "trailcheck/save_gap.h"

#include "rawstore/stored_records.h"
#include "rederive/rederive.h"
#include "trail_scans.h"

namespace trailcheck {

std::optional<rawstore::UntiedSave> FindUntiedSave(ports::FileSystem& disk,
                                                   archive::ArchiveReader& archive,
                                                   const std::string& folder) {
  const long count = static_cast<long>(archive.Count());
  if (count < 1 || !archive.Problems().empty()) return std::nullopt;
  Problems ignored;  // the gap is looked for, not the rest of the trail
  const ManifestScan ties = ScanManifest(disk, folder, count, false, ignored);
  if (ties.LastKept.empty() || ties.Latest[count - 1]) return std::nullopt;
  // The last tie is that of the sample before, or (an archive begun before
  // the raw store) there is none.
  if (ties.Ties > 0 && ties.LastTiedNumber != count - 1) return std::nullopt;
  const LogScan saves = ScanLog(disk, folder, count, ignored);
  if (!saves.Exists || saves.LastReceived != ties.LastKept || saves.Settled ||
      saves.Latest[count - 1])
    return std::nullopt;

  // The record the analysis used (for a short capture, the one kept beside it).
  const std::string& used = ties.LastKeptAnalysed.empty() ? ties.LastKept : ties.LastKeptAnalysed;
  const rawstore::RecordCheck record = rawstore::CheckRecord(disk, folder, used);
  if (record.State != rawstore::RecordState::Intact) return std::nullopt;
  const archive::SampleValues archived = archive.Sample(count);
  if (!archived.Problems.empty()) return std::nullopt;
  const batch::FileResult recomputed =
      rederive::Recompute(archived, record.Bytes, state::TextTable{});
  if (!recomputed.Analysed() || !rederive::Differences(archived, recomputed).empty())
    return std::nullopt;
  return rawstore::UntiedSave{count, archived.LabNumber, ties.LastKept};
}

}  // namespace trailcheck
