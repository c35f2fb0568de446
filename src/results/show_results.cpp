#include <string_view>

#include "console/text_rules.h"
#include "results/results.h"

namespace results {
namespace {

constexpr std::string_view kBanner =
    "============================ RESULTS ===========================";
constexpr std::string_view kTubeLabel = "Tube Diameter :   ";
constexpr std::string_view kHeading = "Micron Dia. - Channel - Volume % - Population";
constexpr std::string_view kTotalLabel = "Total Population = ";

void WriteTubeLine(console::Output& out, float tube_dia) {
  out.Text(kTubeLabel);
  out.Number(tube_dia);
  out.LineEnd();
}

void WriteRow(console::Output& out, float bound, long long cls, float vol, float pop) {
  out.Formatted(" ####.###  ", static_cast<double>(bound));
  out.Formatted("    ##     ", static_cast<double>(cls));
  out.Formatted("   ####.#   ", static_cast<double>(vol));
  out.Formatted("  #######", static_cast<double>(pop));
  out.LineEnd();
}

void WriteTotalLine(console::Output& out, float total) {
  out.Blanks(40);
  out.Text(kTotalLabel);
  out.Number(total);
  out.LineEnd();
}

}  // namespace

void ShowResults(console::Console& con, state::RunState& run) {
  console::Output& screen = con.Out();
  console::Output& printer = con.Printer();
  const bool printed = run.Options.PrintedOutput;
  const state::SampleInfo& s = run.Sample;

  screen.Line(kBanner);
  screen.LineEnd();
  WriteTubeLine(screen, s.TubeDia);
  if (printed) {
    printer.LineEnd();
    WriteTubeLine(printer, s.TubeDia);
  }
  screen.LineEnd();
  screen.Line(kHeading);
  if (printed) {
    printer.LineEnd();
    printer.Line(kHeading);
    printer.LineEnd();
  }
  screen.LineEnd();

  run.TaResTable.fill(state::ResultRow{});
  run.TotPop = 0.0f;
  const long long first = console::RoundHalfEven(s.TaFirstChan);
  const long long last = console::RoundHalfEven(s.TaLastChan);
  const long long offset = console::RoundHalfEven(s.TaChanOffset);
  std::size_t k = 1;
  for (long long i = first; i <= last; ++i) {
    // The class range comes from the tube; stay inside the tables whatever it holds.
    const long long b = i + offset;
    if (i < 1 || i > 16 || b < 1 || b > 38 || k > 16) continue;
    const float bound = state::TaBounds[static_cast<std::size_t>(b)];
    const float vol = run.TaResVol[static_cast<std::size_t>(i)];
    const float pop = run.TaResPop[static_cast<std::size_t>(i)];
    run.TaResTable[k++] = state::ResultRow{bound, vol};
    run.TotPop = run.TotPop + pop;  // single precision, in class order
    WriteRow(screen, bound, i, vol, pop);
    if (printed) WriteRow(printer, bound, i, vol, pop);
  }

  screen.LineEnd();
  WriteTotalLine(screen, run.TotPop);
  if (printed) {
    printer.LineEnd();
    WriteTotalLine(printer, run.TotPop);
    printer.Raw("\f");  // the page ends here, with no line end after it
  }
}

}  // namespace results
