// What a sample's result reads as, written to any print destination: the
// report header, the result block and the summary of settings and totals.
// The bench program writes them to its screen and printer; the tools keep
// them as the screen's text or as the printed page's bytes. Nothing here
// computes: a reprint writes the same.
#pragma once

#include <string>

#include "analysis/size_analysis.h"
#include "state/run_state.h"
#include "text/output.h"

namespace resulttext {

// The seven-line report header: lab number, operator and requester, the
// three identifiers, the time and date, a blank line.
void WriteReportHeader(text::Output& out, const state::RunState& run);

// The result block, written from what the analysis left in TaResTable,
// TaResPop and TotPop for the classes TaFirstChan..TaLastChan of the
// sample: on the screen and, when printer is given, the printed block
// closed by a form feed. The two are written line by line in turn, as the
// bench's screen shows what a failing printer tells between them.
void WriteResults(text::Output& screen, text::Output* printer, const state::RunState& run);

// The summary of the settings and totals.
void WriteSummary(text::Output& out, const analysis::HeaderSettings& settings,
                  const analysis::Totals& totals);

// The page the printer gets for a sample with printed output on: the
// report header and the printed result block, as bytes.
std::string PrintedPage(const state::RunState& run);

}  // namespace resulttext
