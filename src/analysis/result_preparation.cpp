// The result preparation: counts and percentages for the results, the
// percentages renormalised over the classes reported for the tube.
#include <algorithm>
#include <cmath>

#include "analysis/size_analysis.h"
#include "console/text_rules.h"

namespace analysis {

AbandonCause PrepareResults(const state::ClassTable& TaCount, const state::ClassTable& TaVolPct,
                            float TaFirstChan, float TaLastChan, state::ClassTable& TaResVol,
                            state::ClassTable& TaResPop) {
  for (int i = 1; i <= 16; ++i) {
    TaResVol[i] = TaVolPct[i];
    TaResPop[i] = TaCount[i];
  }
  // The range comes from the tube; kept inside the table whatever it holds.
  const int first = static_cast<int>(std::clamp(console::RoundHalfEven(TaFirstChan), 1LL, 17LL));
  const int last = static_cast<int>(std::clamp(console::RoundHalfEven(TaLastChan), 0LL, 16LL));

  float s = 0.0f;  // summed in single precision
  for (int i = first; i <= last; ++i)
    s = static_cast<float>(static_cast<long double>(s) + TaResVol[i]);
  if (s == 0.0f) return AbandonCause::NoReportedVolume;
  if (!std::isfinite(s)) return AbandonCause::ClassesOutOfRange;

  state::ClassTable renormalised = TaResVol;
  for (int i = first; i <= last; ++i) {
    renormalised[i] =
        static_cast<float>(static_cast<long double>(TaResVol[i]) / s * 100.0f);  // single 100
    if (!std::isfinite(renormalised[i])) return AbandonCause::ClassesOutOfRange;
  }
  TaResVol = renormalised;
  return AbandonCause::None;
}

}  // namespace analysis

namespace analysis {

void MakeResultTable(const state::Tube& tube, const state::ClassTable& TaResVol,
                     const state::ClassTable& TaResPop, state::ResultTable& TaResTable,
                     float& TotPop) {
  TaResTable.fill(state::ResultRow{});
  TotPop = 0.0f;
  std::size_t k = 1;
  for (int i = tube.FirstClass(); i <= tube.LastClass(); ++i) {
    const auto c = static_cast<std::size_t>(i);
    TaResTable[k++] = state::ResultRow{tube.LowerBound(i), TaResVol[c]};
    TotPop = TotPop + TaResPop[c];  // single precision, in class order
  }
}

}  // namespace analysis
