#include "console/text_rules.h"
#include "results/results.h"

namespace results {
namespace {

// The month's name, or nothing for a month outside 1..12 (a stamp never
// holds one, but the table must not be read out of range).
std::string_view MonthName(float month) {
  const long long m = console::RoundHalfEven(month);
  if (m < 1 || m > 12) return {};
  return state::MonthNames[static_cast<std::size_t>(m)];
}

// Each piece is its own text item, as the screen's fit test sees them.
void WriteHeader(console::Output& out, const state::RunState& run) {
  const state::SampleInfo& s = run.Sample;
  const state::DateStamp& d = run.Stamp;
  out.Text("Lab Number ");
  out.Text(s.LabLetters);
  out.Text(s.LabDigits);
  out.LineEnd();
  out.Text("Operator: ");
  out.Text(s.Operator);
  out.Text("   Requested by: ");
  out.Text(s.RequestedBy);
  out.LineEnd();
  out.Text("Cruise I.D.      ");
  out.Text(s.CruiseId);
  out.LineEnd();
  out.Text("Project I.D.     ");
  out.Text(s.ProjectId);
  out.LineEnd();
  out.Text("Sample I.D.      ");
  out.Text(s.SampleId);
  out.LineEnd();
  out.Text(d.Hour);
  out.Text(":");
  out.Text(d.Minute);
  out.Text(":");
  out.Text(d.Second);
  out.Text(" ");
  out.Text(MonthName(d.Month));
  out.Text(" ");
  out.Text(d.Day);
  out.Text(", ");
  out.Text(d.Year);
  out.LineEnd();
  out.LineEnd();
}

}  // namespace

void PrintReportHeader(console::Console& con, const state::RunState& run) {
  if (run.Options.PrintedOutput) WriteHeader(con.Printer(), run);
  WriteHeader(con.Out(), run);
}

}  // namespace results
