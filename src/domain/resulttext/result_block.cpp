// The result block: the rows the analysis put in TaResTable, with each
// class's number and population, and the total.
#include <string_view>

#include "resulttext/result_text.h"
#include "text/text_rules.h"

namespace resulttext {
namespace {

constexpr std::string_view kBanner =
    "============================ RESULTS ===========================";
constexpr std::string_view kTubeLabel = "Tube Diameter :   ";
constexpr std::string_view kHeading = "Micron Dia. - Channel - Volume % - Population";
constexpr std::string_view kTotalLabel = "Total Population = ";

void WriteTubeLine(text::Output& out, float tube_dia) {
  out.Text(kTubeLabel);
  out.Number(tube_dia);
  out.LineEnd();
}

// The blanks inside the templates are the only space between the columns, since WriteRow adds none
// of its own; a changed width here shifts the columns after it.
constexpr text::NumberTemplate kBoundField(" ####.###  ");
constexpr text::NumberTemplate kClassField("    ##     ");
constexpr text::NumberTemplate kVolumeField("   ####.#   ");
constexpr text::NumberTemplate kPopulationField("  #######");

// The four fields one after another, written as one run.
void WriteRow(text::Output& out, float bound, long long cls, float vol, float pop) {
  // Room for all four fields together; a field added to the row needs its Room() in this sum as
  // well.
  char row[kBoundField.Room() + kClassField.Room() + kVolumeField.Room() + kPopulationField.Room()];
  // Write returns the place just past what it wrote, so each field starts where the one before
  // ended and at - row is the length; the text needs no closing zero.
  char* at = kBoundField.Write(static_cast<double>(bound), row);
  at = kClassField.Write(static_cast<double>(cls), at);
  at = kVolumeField.Write(static_cast<double>(vol), at);
  at = kPopulationField.Write(static_cast<double>(pop), at);
  out.Raw(std::string_view(row, static_cast<std::size_t>(at - row)));
  out.LineEnd();
}

void WriteTotalLine(text::Output& out, float total) {
  out.Blanks(40);
  out.Text(kTotalLabel);
  out.Number(total);
  out.LineEnd();
}

}  // namespace

void WriteResults(text::Output& screen, text::Output* printer, const state::RunState& run) {
  const state::SampleInfo& s = run.Sample;

  screen.Line(kBanner);
  screen.LineEnd();
  WriteTubeLine(screen, s.TubeDia);
  if (printer) {
    // The printed block has no banner and opens with a blank line instead.
    printer->LineEnd();
    WriteTubeLine(*printer, s.TubeDia);
  }
  screen.LineEnd();
  screen.Line(kHeading);
  if (printer) {
    printer->LineEnd();
    printer->Line(kHeading);
    printer->LineEnd();
  }
  screen.LineEnd();

  const state::ClassRange classes = s.Classes();
  // Rows count from 1, and k and i are different indices: TaResTable is read by row, TaResPop by
  // class number. With no rows the loop writes nothing and the total still follows the heading.
  for (int k = 1; k <= classes.Rows(); ++k) {
    const int i = classes.ClassOfRow(k);
    const state::ResultRow& row = run.TaResTable[static_cast<std::size_t>(k)];
    const float pop = run.TaResPop[static_cast<std::size_t>(i)];
    WriteRow(screen, row.LowerBound, i, row.VolumePct, pop);
    if (printer) WriteRow(*printer, row.LowerBound, i, row.VolumePct, pop);
  }

  screen.LineEnd();
  WriteTotalLine(screen, run.TotPop);
  if (printer) {
    printer->LineEnd();
    WriteTotalLine(*printer, run.TotPop);
    printer->Raw("\f");  // the page ends here, with no line end after it
  }
}

}  // namespace resulttext
