// The summary of the settings and totals, and the notice before the TA II
// conversion.
#include "screens/size_analysis.h"

namespace analysis {

void ShowSummary(console::Output& out, const HeaderSettings& s, const Totals& t) {
  out.LineEnd();
  out.Print("Kc =           ", s.Kc);
  out.Print("Num. Chan.   = ", s.NumChan);
  out.Print("Apperature I = ", s.ApCurrent);
  out.Print("Gain         = ", s.Gain);
  out.LineEnd();
  out.Print("Total Count  = ", t.TotCount);
  out.Print("Total Volume = ", t.TotVol);  // double precision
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
