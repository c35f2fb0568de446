/*
 * Supplies the pieces for judging replicate runs: the key that puts a sample in its group, the
 * count recomputed from its raw record, and the wording of failures. The functions keep no state,
 * so callers may use them in any order.
 */
#include "replicate_groups.h"

#include "export/sample_text.h"
#include "rederive/rederive.h"
#include "statistics/number_format.h"

namespace commands {

std::string GroupKey(const archive::SampleValues& s, bool by_lab) {
  std::string key = exporter::Utf8Text(by_lab ? s.LabNumber : s.SampleId);
  // For a field of blanks find_first_not_of gives npos, so the whole key is erased; "  AB1" gives
  // 2 and leaves "AB1".
  key.erase(0, key.find_first_not_of(' '));
  return key;
}

std::optional<double> KeptCount(const std::string& folder, const SavedSample& s) {
  std::string problem;
  const std::optional<std::string> bytes = StoredRecordBytes(folder, s, problem);
  if (!bytes) return std::nullopt;
  const batch::FileResult r = rederive::Recompute(s.Archived, *bytes, {});
  if (!r.Analysed()) return std::nullopt;
  return r.Sample.Sizes.Volumes.TotCount;
}

std::string CountPairText(const samplesets::CountPair& p, const std::string& first,
                          const std::string& second) {
  return "counts of samples " + first + " and " + second + " differ by " +
         statistics::ExactText(p.Difference) +
         ", more than 3 x sqrt(N1 + N2) = " + statistics::FixedText(p.Limit, 1);
}

std::string FailedMeasuresText(const samplesets::GroupResult& r) {
  std::string t;
  // A failing measure is worded only when both its CV and its limit are known, as the text quotes
  // both.
  for (const samplesets::MeasureSpread& m : r.Measures)
    if (m.Fails && m.Value.CvPct && m.LimitPct)
      t += (t.empty() ? "" : ", ") + m.Name + " CV " + statistics::FixedText(*m.Value.CvPct, 2) +
           " % over " + statistics::ExactText(*m.LimitPct) + " %";
  return t;
}

}  // namespace commands
