#include <string_view>

#include "results/archive.h"
#include "results/results.h"

namespace results {
namespace {

constexpr std::string_view kChoicePrompt =
    "S - Save the data   R - Reprint  E - Exit (Data no good)   [S] ";

}  // namespace

Decision ResultsChoice(console::Console& con, console::FileSystem& files, state::RunState& run,
                       const std::function<void(const SaveResult&)>& not_saved) {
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
      const SaveResult saved = SaveSample(con, files, run);
      if (saved.Outcome == SaveOutcome::Saved) return {true, saved.ArchiveNumber};
      if (not_saved) not_saved(saved);
    } else if (a == "R" || a == "r") {
      PrintReportHeader(con, run);
      ShowResults(con, run);
    } else if (a == "e" || a == "E") {
      return {};
    }
  }
}

}  // namespace results
