// HeaderReview: the optional raw and decoded listings, and the outcome of
// the check that the instrument measured with the tube the operator entered.
#include "screens/header_review.h"

#include <string_view>

namespace screens {

namespace {

// Values first..last as number items, each followed by a blank, running on
// from line to line.
void ListValues(text::Output& out, const state::RawRecord& MsRaw, int first, int last) {
  for (int i = first; i <= last; ++i) {
    out.Number(MsRaw[i]);
    out.Text(" ");
  }
}

void ShowRawRecord(console::Console& con, const state::RawRecord& MsRaw) {
  text::Output& out = con.Out();
  out.LineEnd();
  out.Line("Raw Data - Header Portion");
  ListValues(out, MsRaw, 1, state::kHeaderValues);
  out.LineEnd();
  con.PressAnyKey();
  con.ClearScreen();
  out.LineEnd();
  out.Line("Raw Data - Counts Portion");
  ListValues(out, MsRaw, state::kHeaderValues + 1, state::kRecordValues);
  con.PressAnyKey();
}

// Row i: the number, then label and decoded text in the same 22-column field.
void ShowEntry(text::Output& out, const state::RunState& run, int i) {
  constexpr std::string_view kTextField = "    \\                    \\   ";
  out.Formatted("### ", static_cast<double>(i));
  out.Formatted(kTextField, run.MsLabel[i]);
  out.Formatted(kTextField, run.MsHdr[i]);
  out.LineEnd();
}

void ShowDecodedHeader(console::Console& con, const state::RunState& run) {
  text::Output& out = con.Out();
  con.ClearScreen();
  out.Line("Converted header information - Screen 1");
  out.LineEnd();
  for (int i = 1; i <= 20; ++i) ShowEntry(out, run, i);
  con.PressAnyKey();
  out.LineEnd();
  out.Line("Converted header information - Screen 2");
  out.LineEnd();
  for (int i = 21; i <= 40; ++i) ShowEntry(out, run, i);
  con.PressAnyKey();
  con.ClearScreen();
  out.LineEnd();
}

// The box, and under it the diameter the instrument reported, so that the
// operator knows which tube to type.
void ShowMismatch(console::Console& con, float reported) {
  text::Output& out = con.Out();
  con.Beep();
  out.LineEnd();
  out.Line("############################    ERROR    ################################");
  out.Line("#   Orifice diameter reported by Multisizer does not match diameter     #");
  out.Line("#   Entered. Please correct and send data again.                        #");
  out.Line("#########################################################################");
  out.Text("The instrument reports a");
  out.Number(reported);
  out.Text("um tube.");
  out.LineEnd();
  out.LineEnd();
  // Keys pressed while the record came in belong to no field of the correction.
  con.DiscardTypeAhead();
}

}  // namespace

ReviewOutcome HeaderReview(console::Console& con, state::RunState& run, bool tube_matches) {
  if (run.Options.DiagListings) ShowRawRecord(con, run.MsRaw);
  con.Out().Line("   Reading header file  - Please Wait");
  if (run.Options.DiagListings) ShowDecodedHeader(con, run);

  if (tube_matches) return ReviewOutcome::Accepted;
  ShowMismatch(con, run.MsRaw[4]);
  run.EntryPass = 1;
  run.Sample.TubeDia = 0.0f;  // must be typed anew
  return ReviewOutcome::Mismatch;
}

}  // namespace screens
