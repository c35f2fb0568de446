#include <optional>
#include <string>
#include <string_view>

#include "archive/writer.h"
#include "results/results.h"

namespace results {
namespace {

constexpr std::string_view kChoicePrompt =
    "S - Save the data   R - Reprint  E - Exit (Data no good)   [S] ";

// Whether the sample may be saved: yes when its lab number is new to the
// archive, otherwise only when the operator says so with Y or y.
bool MaySave(console::Console& con, console::FileSystem& files, state::RunState& run) {
  const std::optional<long long> archived = LatestArchivedAs(files, run.Sample);
  if (!archived) return true;
  con.Beep();
  // Answered by someone who has read it: not by a key typed ahead.
  con.DiscardTypeAhead();
  run.Answer = con.AskLine("Lab number " + run.Sample.LabLetters + run.Sample.LabDigits +
                               " is already archived as sample " + std::to_string(*archived) +
                               ". Save anyway? [N] ",
                           false);
  return run.Answer == "y" || run.Answer == "Y";
}

}  // namespace

Decision ResultsChoice(console::Console& con, console::FileSystem& files, state::RunState& run,
                       const std::function<void(const archive::SaveResult&)>& not_saved) {
  for (;;) {
    con.Out().LineEnd();
    con.Out().Text(kChoicePrompt);
    // Keys pressed during the analysis or the reprint (a second ENTER at the
    // confirmation) must not save a sample nobody has looked at.
    con.DiscardTypeAhead();
    run.Answer = con.AskLine("", true);
    const std::string& a = run.Answer;
    if (a.empty() || a == "s" || a == "S") {
      if (!MaySave(con, files, run)) continue;
      // A refused or failed save leaves the archive as it was; ask again.
      const archive::SaveResult saved = SaveSample(con, files, run);
      if (saved.Outcome == archive::SaveOutcome::Saved) return {true, saved.ArchiveNumber};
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
