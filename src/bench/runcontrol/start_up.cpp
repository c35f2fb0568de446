// The start-up screens and the run options.
#include <string>

#include "runcontrol/run_control.h"
#include "text/text_rules.h"
#include "texts.h"

namespace runcontrol {
namespace {

// The yes/no questions look only at the first character, in either case.
bool FirstLetterIs(const std::string& answer, char letter) {
  return !answer.empty() && text::UpperCase(answer.substr(0, 1))[0] == letter;
}

void InitialValues(state::RunState& run) {
  run.VersionText = "101098 Y2K";
  run.Options.DiagListings = false;
  run.Options.PrintedOutput = true;
  // The printer output is never broken into lines: the printer Output has no width.
  run.Sample = state::SampleInfo{};  // the free texts start empty
  run.Sample.LabLetters = "PLEASE ";
  run.Sample.LabDigits = "ENTER";
  run.Sample.TubeDia = state::DefaultTube.Diameter;
}

void Banner(console::Console& con) {
  con.SetColors(7, 0);
  con.PaintWallpaper();
  con.MoveCursor(8, 21);
  con.Out().Line(texts::kBanner);
  con.Pause(3);
}

void Explanation(console::Console& con) {
  con.ClearScreen();
  con.SetColors(0, 15);
  con.ClearScreen();
  con.DrawTitleBox(texts::kTitle);
  text::Output& out = con.Out();
  for (int i = 0; i < 3; ++i) out.LineEnd();
  for (std::string_view line : texts::kExplanation) out.Line(line);
  con.PressAnyKey();
}

void Credits(console::Console& con) {
  con.ClearScreen();
  for (std::string_view line : texts::kCredits) con.Out().Line(line);
  con.PressAnyKey();
}

// The source key: no echo, no ENTER needed; anything but 1, 2 or 3 is COM1.
void ChooseSource(console::Console& con, state::RunState& run) {
  con.ClearScreen();
  for (std::string_view line : texts::kSourceMenu) con.Out().Line(line);
  console::Key key = con.PollKey();
  // Pause blocks until a key arrives (or the hour passes), so this never spins.
  while (key.empty()) {
    con.Pause(3600);
    key = con.PollKey();
  }
  run.Answer = key;
  long long source = text::RoundHalfEven(text::TextToNumber(key));
  run.Options.DataSource = static_cast<std::int16_t>(source < 1 || source > 3 ? 1 : source);
}

void AskOptions(console::Console& con, state::RunState& run) {
  text::Output& out = con.Out();
  out.LineEnd();
  out.LineEnd();
  run.Answer = con.AskLine("Do you want diagnostic listings? [Default = No] ", true);
  run.Options.DiagListings = FirstLetterIs(run.Answer, 'Y');
  out.LineEnd();
  run.Answer = con.AskLine("Do you want printed output? [Default = Yes] ", true);
  run.Options.PrintedOutput = !FirstLetterIs(run.Answer, 'N');
}

void Instructions(console::Console& con, state::RunState& run) {
  con.ClearScreen();
  text::Output& out = con.Out();
  out.Line(texts::kInstructionsHead);
  out.Line(texts::kInstructionsName);
  out.Text("  Version # ");
  out.Text(run.VersionText);
  out.LineEnd();
  out.Line(texts::kDeveloperCredit);
  out.LineEnd();
  out.Line(texts::kInstructions);
  out.LineEnd();
  out.Line("Please set printer to proper 'Top Of Form' then turn it ON.");
  out.Line("Set the Coulter Multisizer II for normal operation.");
  run.Answer = con.AskLine("When done, please hit 'RETURN' ", true);
}

}  // namespace

void StartUp(RunPorts ports, state::RunState& run) {
  InitialValues(run);
  Banner(ports.con);
  // The constant tables (TaBounds, MonthNames) are compile-time constants.
  Explanation(ports.con);
  Credits(ports.con);
  ChooseSource(ports.con, run);
  AskOptions(ports.con, run);
  Instructions(ports.con, run);
  // The screen stays: the first sample's dialogue continues below it.
}

}  // namespace runcontrol
