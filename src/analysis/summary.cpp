// The summary of the settings and totals, and the notice before the TA II
// conversion.
#include "analysis/screens.h"

namespace analysis {

void ShowSummary(console::Output& out, const HeaderSettings& s, const Totals& t) {
  out.LineEnd();
  out.Text("Kc =           ");
  out.Number(s.Kc);
  out.LineEnd();
  out.Text("Num. Chan.   = ");
  out.Number(s.NumChan);
  out.LineEnd();
  out.Text("Apperature I = ");
  out.Number(s.ApCurrent);
  out.LineEnd();
  out.Text("Gain         = ");
  out.Number(s.Gain);
  out.LineEnd();
  out.LineEnd();
  out.Text("Total Count  = ");
  out.Number(t.TotCount);
  out.LineEnd();
  out.Text("Total Volume = ");
  out.Number(t.TotVol);  // double precision
  out.LineEnd();
  out.LineEnd();
}

void ShowPleaseWait(console::Console& con) {
  console::Output& out = con.Out();
  con.SetColors(31, 0);
  out.Text("PLEASE WAIT");
  con.SetColors(0, 15);
  out.LineEnd();
  out.Line("   Now normalizing the Multisizer-II count data to the equivalent ");
  out.Line("   Model Ta data formatted to Tidemark standards.");
  out.LineEnd();
}

}  // namespace analysis
