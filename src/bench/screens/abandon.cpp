// Samples without a defined result: the operator is told why, and the
// sample is dropped so that nothing doubtful reaches the results or the
// archive.
#include "screens/size_analysis.h"

namespace screens {

AnalysisOutcome Abandon(console::Console& con, const state::RunOptions& options,
                        analysis::AbandonCause cause) {
  con.Beep();
  text::Output& out = con.Out();
  if (out.Column() != 1) out.LineEnd();
  out.Line(analysis::AbandonMessage(cause));
  con.DiscardTypeAhead();  // only a key pressed with the message on the screen
  con.PressAnyKey();
  // The report header is already on the printed page; close it.
  if (options.PrintedOutput) con.Printer().Raw("\f");
  return AnalysisOutcome::Abandoned;
}

}  // namespace screens
