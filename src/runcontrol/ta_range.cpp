// The TA II class range of the tube in use, and its four lines.
#include "console/text_rules.h"
#include "runcontrol/run_control.h"

namespace runcontrol {

int TaBoundsIndex(float diameter) {
  for (int i = 1; i <= 38; ++i) {
    if (state::TaBounds[i] == diameter) return i;  // exact: the table holds each value once
  }
  return 0;
}

void SetTaRange(console::Console& con, state::SampleInfo& sample) {
  if (sample.TubeDia == 200.0f) {
    sample.TaTopBound = 50.8f;
    sample.TaLastChan = 14;
    sample.TaFirstChan = 3;
  } else if (sample.TubeDia == 30.0f) {
    sample.TaTopBound = 12.7f;
    sample.TaLastChan = 16;
    sample.TaFirstChan = 3;
  } else {
    return;  // DescribeSample accepts no other diameter
  }
  sample.TaChanOffset = static_cast<float>(TaBoundsIndex(sample.TaTopBound)) - sample.TaLastChan;

  const long long last =
      console::RoundHalfEven(static_cast<double>(sample.TaLastChan) + sample.TaChanOffset);
  console::Output& out = con.Out();
  out.LineEnd();
  out.Line("Data will be recorded equivalent to Coulter Model TA II data");
  out.Text("from channels                       ");
  out.Number(sample.TaFirstChan);
  out.Text("    to    ");
  out.Number(sample.TaLastChan);
  out.LineEnd();
  out.Text("corresponding to lower boundries   ");
  out.Text("~0.6");
  out.Text("  to  ");
  out.Number(state::TaBounds[last]);
  out.Text(" microns.");
  out.LineEnd();
  out.Text("and a maximum particle diameter of  ");
  out.Number(state::TaBounds[last + 1]);
  out.Text(" microns.");
  out.LineEnd();
}

}  // namespace runcontrol
