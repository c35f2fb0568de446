#include <string>

#include "results/results.h"

namespace results {
namespace {

// How long the line stays before the next sample's screen.
constexpr int kToldSeconds = 2;

}  // namespace

void TellDecision(console::Console& con, const Decision& decision, const state::SampleInfo& sample,
                  const std::string& saved_note) {
  if (decision.Saved) {
    con.Out().Line("Saved as sample " + std::to_string(decision.ArchiveNumber) +
                   " of the archive (lab number " + sample.LabLetters + sample.LabDigits + ").");
    if (!saved_note.empty()) con.Out().Line(saved_note);
  } else {
    con.Out().Line("Discarded - nothing saved.");
  }
  con.Pause(kToldSeconds);
  // The key that ended the wait was meant for the line, not for the next
  // question.
  con.PollKey();
}

}  // namespace results
