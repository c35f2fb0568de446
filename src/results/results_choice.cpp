#include <string_view>

#include "results/archive.h"
#include "results/results.h"

namespace results {
namespace {

constexpr std::string_view kChoicePrompt =
    "S - Save the data   R - Reprint  E - Exit (Data no good)   [S] ";

}  // namespace

void ResultsChoice(console::Console& con, console::FileSystem& files, state::RunState& run) {
  for (;;) {
    con.Out().LineEnd();
    con.Out().Text(kChoicePrompt);
    // Keys pressed during the analysis or the reprint (a second ENTER at the
    // confirmation) must not save a sample nobody has looked at.
    con.DiscardTypeAhead();
    run.Answer = con.AskLine("", true);
    const std::string& a = run.Answer;
    if (a.empty() || a == "s" || a == "S") {
      // A refused or failed save leaves the archive as it was; ask again.
      if (SaveSample(con, files, run).Outcome == SaveOutcome::Saved) return;
    } else if (a == "R" || a == "r") {
      PrintReportHeader(con, run);
      ShowResults(con, run);
    } else if (a == "e" || a == "E") {
      return;
    }
  }
}

}  // namespace results
