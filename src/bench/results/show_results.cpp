// The report header and the result block on the console: the screen, and
// the printer with printed output on.
#include "results/results.h"
#include "resulttext/result_text.h"

namespace results {

void PrintReportHeader(console::Console& con, const state::RunState& run) {
  if (run.Options.PrintedOutput) resulttext::WriteReportHeader(con.Printer(), run);
  resulttext::WriteReportHeader(con.Out(), run);
}

void ShowResults(console::Console& con, const state::RunState& run) {
  resulttext::WriteResults(con.Out(), run.Options.PrintedOutput ? &con.Printer() : nullptr, run);
}

}  // namespace results
