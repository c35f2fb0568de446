// The diagnostics lines of the TA II conversion, printed from the working
// values that the conversion recorded.
#include "analysis/screens.h"

namespace analysis {

namespace {

constexpr int kCountBase = state::kHeaderValues;

}  // namespace

void ShowTaHeading(console::Output& out, float ApDia, float uDia) {
  out.LineEnd();
  out.Text("Aperature Dia. = ");
  out.Number(ApDia);
  out.Formatted("  Initial uDia. =###.###", uDia);
  out.LineEnd();
}

void ShowTaClass(console::Output& out, int i, const TaClassTrace& c,
                 const state::RawRecord& MsRaw) {
  out.Text("i,Ta lo, hi ");
  out.Number(static_cast<float>(i));
  out.Zone();
  out.Number(c.TaLo);
  out.Zone();
  out.Number(c.TaHi);
  out.LineEnd();

  out.Text("j, LoMsi, HiMsi, MS count ");
  out.Number(c.j);
  out.Number(c.LoMsiJ);
  out.Zone();
  out.Number(c.HiMsiJ);
  out.Zone();
  out.Number(c.Ms1Dat);
  out.LineEnd();

  out.Text("k, LoMsi, HiMsi, Ms2Dat ");
  out.Number(c.k);
  out.Number(c.LoMsiK);
  out.Zone();
  out.Number(c.HiMsiK);
  out.Zone();
  out.Number(c.Ms2Dat);
  out.LineEnd();

  out.Text("Talo ");
  out.Number(c.AfterLo);
  out.LineEnd();
  out.Text("TaLo + TaHi ");
  out.Number(c.AfterHi);
  out.LineEnd();
  out.Text("TaLH - %out ");
  out.Number(c.AfterOut);
  out.LineEnd();

  const int j = static_cast<int>(c.j);
  const int k = static_cast<int>(c.k);
  for (int m = j + 1; m <= k - 1; ++m) {
    out.Text("adding Chan, Counts ");
    out.Number(static_cast<float>(m));
    out.Zone();
    out.Number(MsRaw[kCountBase + m]);
    out.LineEnd();
  }

  out.Text("Ta + Intermediate ");
  out.Number(c.Final);
  out.LineEnd();
  out.LineEnd();
}

void ShowTaTable(console::Output& out, TaTube tube, const state::ClassTable& TaCount,
                 const state::ClassTable& TaVolPct) {
  const int base = TaBaseOf(tube);
  float sum = 0.0f;  // added up in single precision
  for (int i = 1; i <= 16; ++i) {
    out.Formatted("###.###  ", i);
    out.Formatted("###.###  ", state::TaBounds[base + i - 1]);
    out.Formatted("###.###  ", state::TaBounds[base + i]);
    out.Formatted(" #########.## ", TaCount[i]);
    out.Formatted(" ###.###", TaVolPct[i]);
    out.LineEnd();
    sum = static_cast<float>(static_cast<long double>(sum) + TaVolPct[i]);
  }
  out.LineEnd();
  out.Text("Total Volume Percent = ");
  out.Number(sum);
  out.LineEnd();
}

}  // namespace analysis
