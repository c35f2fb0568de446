#include <string>
#include <string_view>

#include "results/archive.h"
#include "results/results.h"

namespace results {
namespace {

constexpr std::string_view kChoicePrompt =
    "S - Save the data   R - Reprint  E - Exit (Data no good)   [S] ";

// How long the line that says what was done stays before the next sample.
constexpr int kToldSeconds = 2;

std::string LabNumber(const state::SampleInfo& sample) {
  return sample.LabLetters + sample.LabDigits;
}

// Says what the decision did and leaves it there for a moment. A key ends
// the wait early; it was meant for the line, not for the next question, so
// it is dropped.
void Tell(console::Console& con, const std::string& line) {
  con.Out().Line(line);
  con.Pause(kToldSeconds);
  con.PollKey();
}

// Whether the sample may be saved: yes when its lab number is new to the
// archive, otherwise only when the operator says so with Y or y.
bool MaySave(console::Console& con, console::FileSystem& files, state::RunState& run) {
  const std::optional<long long> archived = LatestArchivedAs(files, run.Sample);
  if (!archived) return true;
  con.Beep();
  // Answered by someone who has read it: not by a key typed ahead.
  con.DiscardTypeAhead();
  run.Answer =
      con.AskLine("Lab number " + LabNumber(run.Sample) + " is already archived as sample " +
                      std::to_string(*archived) + ". Save anyway? [N] ",
                  false);
  return run.Answer == "y" || run.Answer == "Y";
}

}  // namespace

DecisionOutcome ResultsChoice(console::Console& con, console::FileSystem& files,
                              state::RunState& run) {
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
      const SaveResult saved = SaveSample(con, files, run);
      if (saved.Outcome != SaveOutcome::Saved) continue;
      Tell(con, "Saved as sample " + std::to_string(saved.ArchiveNumber) +
                    " of the archive (lab number " + LabNumber(run.Sample) + ").");
      return {DecisionOutcome::Kind::Saved, saved.ArchiveNumber};
    } else if (a == "R" || a == "r") {
      PrintReportHeader(con, run);
      ShowResults(con, run);
    } else if (a == "e" || a == "E") {
      Tell(con, "Discarded - nothing saved.");
      return {DecisionOutcome::Kind::Discarded, 0};
    }
  }
}

}  // namespace results
