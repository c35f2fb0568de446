// The TA II class range of the tube in use, and its four lines.
#include "console/text_rules.h"
#include "runcontrol/run_control.h"

namespace runcontrol {

int TaBoundsIndex(float diameter) { return state::TaBoundsIndex(diameter); }

void SetTaRange(console::Console& con, state::SampleInfo& sample) {
  const state::Tube* tube = state::FindTube(sample.TubeDia);
  if (tube == nullptr) return;  // DescribeSample accepts no other diameter
  sample.TaTopBound = tube->TaTopBound;
  sample.TaLastChan = tube->TaLastChan;
  sample.TaFirstChan = tube->TaFirstChan;
  sample.TaChanOffset = static_cast<float>(TaBoundsIndex(sample.TaTopBound)) - sample.TaLastChan;

  const long long last =
      console::RoundHalfEven(static_cast<double>(sample.TaLastChan) + sample.TaChanOffset);
  console::Output& out = con.Out();
  out.LineEnd();
  out.Line("Data will be recorded equivalent to Coulter Model TA II data");
  out.Print("from channels                       ", sample.TaFirstChan, "    to    ",
            sample.TaLastChan);
  // The lower end reads the same for every tube.
  out.Print("corresponding to lower boundries   ", "~0.6", "  to  ", state::TaBounds[last],
            " microns.");
  out.Print("and a maximum particle diameter of  ", state::TaBounds[last + 1], " microns.");
}

}  // namespace runcontrol
