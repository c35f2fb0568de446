// The summary of the settings and totals the size analysis read and summed.
#include "resulttext/result_text.h"

namespace resulttext {

void WriteSummary(text::Output& out, const analysis::HeaderSettings& s, const analysis::Totals& t) {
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

}  // namespace resulttext
