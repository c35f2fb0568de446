// The TA II class range of the tube in use, and its four lines.
#include "runcontrol/run_control.h"

namespace runcontrol {

int TaBoundsIndex(float diameter) { return state::TaBoundsIndex(diameter); }

void SetTaRange(console::Console& con, state::SampleInfo& sample) {
  const state::Tube* tube = state::FindTube(sample.TubeDia);
  if (tube == nullptr) return;  // DescribeSample accepts no other diameter
  sample.TakeTube(*tube);

  text::Output& out = con.Out();
  out.LineEnd();
  out.Line("Data will be recorded equivalent to Coulter Model TA II data");
  out.Print("from channels                       ", sample.TaFirstChan, "    to    ",
            sample.TaLastChan);
  // The lower end reads the same for every tube.
  out.Print("corresponding to lower boundries   ", "~0.6", "  to  ", tube->TaTopBound, " microns.");
  out.Print("and a maximum particle diameter of  ", tube->TopDiameter(), " microns.");
}

}  // namespace runcontrol
