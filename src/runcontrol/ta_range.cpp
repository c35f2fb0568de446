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
  out.Print("from channels                       ", sample.TaFirstChan, "    to    ",
            sample.TaLastChan);
  out.Print("corresponding to lower boundries   ", "~0.6", "  to  ", state::TaBounds[last],
            " microns.");
  out.Print("and a maximum particle diameter of  ", state::TaBounds[last + 1], " microns.");
}

}  // namespace runcontrol
