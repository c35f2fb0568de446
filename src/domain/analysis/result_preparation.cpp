// The result preparation: counts and percentages for the results, the
// percentages renormalised over the classes reported for the tube.
#include <algorithm>
#include <cmath>

#include "analysis/size_analysis.h"

namespace analysis {

// Both result tables start as copies of the inputs, so an abandoned run still leaves the counts
// and the percentages as they came in.
AbandonCause PrepareResults(const state::ClassTable& TaCount, const state::ClassTable& TaVolPct,
                            const state::ClassRange& classes, state::ClassTable& TaResVol,
                            state::ClassTable& TaResPop) {
  for (int i = 1; i <= state::kTaClasses; ++i) {
    TaResVol[i] = TaVolPct[i];
    TaResPop[i] = TaCount[i];
  }
  // The range is cut to the table's own classes before it indexes anything; a range left empty
  // sums to 0 and ends as NoReportedVolume.
  const int first = std::max(classes.First, 1);
  const int last = std::min(classes.Last, state::kTaClasses);

  float s = 0.0f;  // summed in single precision
  for (int i = first; i <= last; ++i)
    s = static_cast<float>(static_cast<long double>(s) + TaResVol[i]);
  if (s == 0.0f) return AbandonCause::NoReportedVolume;
  if (!std::isfinite(s)) return AbandonCause::ClassesOutOfRange;

  // The division works on a copy, so TaResVol changes only once each class in the range has come
  // out finite.
  state::ClassTable renormalised = TaResVol;
  for (int i = first; i <= last; ++i) {
    // Reported percentages of 30 and 50 sum to 80 and become 37.5 and 62.5; classes outside the
    // range keep their copied percentages.
    renormalised[i] =
        static_cast<float>(static_cast<long double>(TaResVol[i]) / s * 100.0f);  // single 100
    if (!std::isfinite(renormalised[i])) return AbandonCause::ClassesOutOfRange;
  }
  TaResVol = renormalised;
  return AbandonCause::None;
}

AbandonCause PrepareResults(const state::ClassTable& TaCount, const state::ClassTable& TaVolPct,
                            float TaFirstChan, float TaLastChan, state::ClassTable& TaResVol,
                            state::ClassTable& TaResPop) {
  return PrepareResults(TaCount, TaVolPct, state::ChannelRange(TaFirstChan, TaLastChan), TaResVol,
                        TaResPop);
}

}  // namespace analysis

namespace analysis {

void MakeResultTable(const state::Tube& tube, const state::ClassTable& TaResVol,
                     const state::ClassTable& TaResPop, state::ResultTable& TaResTable,
                     float& TotPop) {
  // Row 0 and the rows past the reported classes stay default rows, so nothing of a longer earlier
  // table remains.
  TaResTable.fill(state::ResultRow{});
  TotPop = 0.0f;
  for (int k = 1; k <= tube.ReportedClasses(); ++k) {
    const int i = tube.ClassOfRow(k);
    const auto c = static_cast<std::size_t>(i);
    TaResTable[static_cast<std::size_t>(k)] = state::ResultRow{tube.LowerBound(i), TaResVol[c]};
    TotPop = TotPop + TaResPop[c];  // single precision, in class order
  }
}

}  // namespace analysis
