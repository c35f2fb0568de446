#include "resulttext/result_text.h"
#include "text/text_rules.h"

namespace resulttext {
namespace {

// The month's name, or nothing for a month outside 1..12 (a stamp never
// holds one, but the table must not be read out of range).
std::string_view MonthName(float month) {
  const long long m = text::RoundHalfEven(month);
  if (m < 1 || m > 12) return {};
  return state::MonthNames[static_cast<std::size_t>(m)];
}

}  // namespace

// Each piece is its own text item, as the screen's fit test sees them.
void WriteReportHeader(text::Output& out, const state::RunState& run) {
  const state::SampleInfo& s = run.Sample;
  const state::DateStamp& d = run.Stamp;
  out.Print("Lab Number ", s.LabLetters, s.LabDigits);
  out.Print("Operator: ", s.Operator, "   Requested by: ", s.RequestedBy);
  out.Print("Cruise I.D.      ", s.CruiseId);
  out.Print("Project I.D.     ", s.ProjectId);
  out.Print("Sample I.D.      ", s.SampleId);
  out.Print(d.Hour, ":", d.Minute, ":", d.Second, " ", MonthName(d.Month), " ", d.Day, ", ",
            d.Year);
  out.LineEnd();
}

}  // namespace resulttext
