// The notice before the TA II conversion.
#include "screens/size_analysis.h"

namespace screens {

void ShowPleaseWait(console::Console& con) {
  text::Output& out = con.Out();
  con.SetColors(31, 0);
  out.Text("PLEASE WAIT");
  con.SetColors(0, 15);
  out.LineEnd();
  out.Line("   Now normalizing the Multisizer-II count data to the equivalent ");
  out.Line("   Model Ta data formatted to Tidemark standards.");
  out.LineEnd();
}

}  // namespace screens
