// One pass of the sample description.
#include <string>
#include <string_view>

#include "runcontrol/run_control.h"
#include "text/text_rules.h"

namespace runcontrol {
namespace {

// Every field: an empty line, the label and the current value, then the
// answer after "] ". The answer is also left in run.Answer.
const std::string& AskField(console::Console& con, state::RunState& run, std::string_view label,
                            std::string_view value) {
  text::Output& out = con.Out();
  out.LineEnd();
  out.Text(label);
  out.Text(value);
  run.Answer = con.AskLine("] ", false);
  return run.Answer;
}

void AskFreeText(console::Console& con, state::RunState& run, std::string_view label,
                 std::string& field) {
  const std::string& answer = AskField(con, run, label, field);
  if (!answer.empty()) field = answer;
}

void AskOperator(console::Console& con, state::RunState& run) {
  const std::string& answer = AskField(con, run, "Operator Name: [", run.Sample.Operator);
  if (answer == "Q" || answer == "q") EndProgram();
  if (answer.empty()) return;
  run.Sample.Operator = answer;
  text::Output& out = con.Out();
  out.Text("  Hello, ");
  out.Text(run.Sample.Operator);
  out.Text(".  Nice to see you today.");
  out.LineEnd();
}

void AskSampleId(console::Console& con, state::RunState& run) {
  for (;;) {
    const std::string& answer = AskField(con, run, "Sample I.D.:   [", run.Sample.SampleId);
    if (answer.empty() && run.EntryPass == 0) {
      con.Beep();  // the identifier must be typed on the first pass
      continue;
    }
    if (answer.size() > 16) {
      con.Out().Line("That entry is too long! (16 char max.)");
      continue;
    }
    if (!answer.empty()) run.Sample.SampleId = answer;
    return;
  }
}

bool IsLetter(unsigned char c) { return c >= 'A' && c <= 'Z'; }

// The number part is what the label promises: one to three decimal digits,
// 1 to 999. Read as a number, "12X", "1.5" or " 12" would pass and be
// archived as typed.
bool LabDigitsValid(std::string_view digits) {
  if (digits.empty() || digits.size() > 3) return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  return digits.find_first_not_of('0') != std::string_view::npos;
}

// Checks the stored parts, whether just typed or kept.
bool LabNumberValid(const state::SampleInfo& s) {
  if (s.LabLetters.empty()) return false;
  if (!IsLetter(static_cast<unsigned char>(s.LabLetters.front())) ||
      !IsLetter(static_cast<unsigned char>(s.LabLetters.back())))
    return false;
  return LabDigitsValid(s.LabDigits);
}

void AskLabNumber(console::Console& con, state::RunState& run) {
  state::SampleInfo& s = run.Sample;
  for (;;) {
    const std::string& answer =
        AskField(con, run, "Lab Number: (format 'AAnnn') [", s.LabLetters + s.LabDigits);
    bool shaped = true;
    if (!answer.empty()) {
      shaped = answer.size() >= 3 && answer.size() <= 5;
      // The parts are stored even from a refused answer: the next default shows them.
      s.LabLetters = text::UpperCase(answer.substr(0, 2));
      s.LabDigits = answer.size() > 2 ? answer.substr(2, 3) : std::string();
    }
    if (shaped && LabNumberValid(s)) return;
    con.Beep();
  }
}

bool TubeAllowed(double dia) { return state::FindTube(dia) != nullptr; }

void AskTube(console::Console& con, state::RunState& run) {
  text::Output& out = con.Out();
  for (;;) {
    out.LineEnd();
    out.Text("Tube Diameter [");
    out.Number(run.Sample.TubeDia);
    run.Answer = con.AskLine("] ", false);
    if (!run.Answer.empty()) {
      double dia = text::TextToNumber(run.Answer);
      if (!TubeAllowed(dia)) {
        out.Line("\a\aMust be " + state::TubeChoices());  // the console sounds the two bells
        continue;
      }
      run.Sample.TubeDia = static_cast<float>(dia);
    }
    // Only after an aperture mismatch (diameter 0) can ENTER leave it unusable.
    if (TubeAllowed(run.Sample.TubeDia)) break;
  }
  con.Pause(1);
}

}  // namespace

void DescribeSample(console::Console& con, state::RunState& run) {
  AskOperator(con, run);
  AskFreeText(con, run, "Requested by:  [", run.Sample.RequestedBy);
  AskFreeText(con, run, "Cruise I.D.:   [", run.Sample.CruiseId);
  AskFreeText(con, run, "Project I.D.:  [", run.Sample.ProjectId);
  AskSampleId(con, run);
  AskLabNumber(con, run);
  AskTube(con, run);
  SetTaRange(con, run.Sample);
}

}  // namespace runcontrol
