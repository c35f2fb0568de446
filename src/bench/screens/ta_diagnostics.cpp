// The diagnostics lines of the TA II conversion, printed from the working
// values that the conversion recorded.
#include "screens/size_analysis.h"

namespace screens {

void ShowTaHeading(text::Output& out, float ApDia, float uDia) {
  out.LineEnd();
  out.Text("Aperature Dia. = ");
  out.Number(ApDia);
  out.Formatted("  Initial uDia. =###.###", uDia);
  out.LineEnd();
}

void ShowTaClass(text::Output& out, int i, const analysis::TaClassTrace& c,
                 const state::RawRecord& MsRaw) {
  using text::kZone;
  out.Print("i,Ta lo, hi ", static_cast<float>(i), kZone, c.TaLo, kZone, c.TaHi);
  out.Print("j, LoMsi, HiMsi, MS count ", c.j, c.LoMsiJ, kZone, c.HiMsiJ, kZone, c.Ms1Dat);
  out.Print("k, LoMsi, HiMsi, Ms2Dat ", c.k, c.LoMsiK, kZone, c.HiMsiK, kZone, c.Ms2Dat);
  out.Print("Talo ", c.AfterLo);
  out.Print("TaLo + TaHi ", c.AfterHi);
  out.Print("TaLH - %out ", c.AfterOut);

  const int j = static_cast<int>(c.j);
  const int k = static_cast<int>(c.k);
  for (int m = j + 1; m <= k - 1; ++m) {
    out.Print("adding Chan, Counts ", static_cast<float>(m), kZone, MsRaw[state::kCountBase + m]);
  }
  out.Print("Ta + Intermediate ", c.Final);
  out.LineEnd();
}

void ShowTaTable(text::Output& out, const state::Tube& tube, const state::ClassTable& TaCount,
                 const state::ClassTable& TaVolPct) {
  float sum = 0.0f;  // added up in single precision
  for (int i = 1; i <= state::kTaClasses; ++i) {
    out.Formatted("###.###  ", i);
    out.Formatted("###.###  ", tube.LowerBound(i));
    out.Formatted("###.###  ", tube.UpperBound(i));
    out.Formatted(" #########.## ", TaCount[i]);
    out.Formatted(" ###.###", TaVolPct[i]);
    out.LineEnd();
    sum = static_cast<float>(static_cast<long double>(sum) + TaVolPct[i]);
  }
  out.LineEnd();
  out.Print("Total Volume Percent = ", sum);
}

}  // namespace screens
