// The screens of the size analysis step, apart from its flow so that each
// can be shown on its own. All write to the screen only.
#pragma once

#include "analysis/size_analysis.h"
#include "console/console.h"
#include "state/run_state.h"
#include "text/output.h"

namespace screens {

enum class AnalysisOutcome {
  Done,       // the results are ready to show
  Abandoned,  // no defined result; the operator was told; nothing to save
};

// The screens of the size analysis step for a computed result, in the
// order the step takes them: the stages, the summary, the optional channel
// listing (from run.MsRaw), the notice, the 2-second pause and with
// diagnostics MakeTaData's lines. Abandoned after a message, a beep and a
// key (and a form feed closing the printed page when printed output is
// on). An aperture diameter of no tube halts the program: throws
// state::ProgramEnd::Ordinary().
AnalysisOutcome SizeAnalysis(console::Console& con, const state::RunState& run,
                             const analysis::SizeResult& result);

// The paged channel listing (diagnostics): rows 0..256, 20 to a page, each
// page after a key; Esc at a page pause ends it. Ends with one more pause.
void ShowChannelListing(console::Console& con, const state::RawRecord& MsRaw,
                        const state::ChannelTable& MsSize, const state::ChannelTable& MsDiffVol);

// "PLEASE WAIT" and the two lines announcing the TA II conversion.
void ShowPleaseWait(console::Console& con);

// The diagnostics of MakeTaData, printed from its recorded working values:
// the aperture line, one class's block (without its pause), the class table
// with the volume percent total.
void ShowTaHeading(text::Output& out, float ApDia, float uDia);
void ShowTaClass(text::Output& out, int i, const analysis::TaClassTrace& c,
                 const state::RawRecord& MsRaw);
void ShowTaTable(text::Output& out, const state::Tube& tube, const state::ClassTable& TaCount,
                 const state::ClassTable& TaVolPct);

// Tells the operator why the sample has no result: beep, the message, a
// key; with printed output on, a form feed closes the printed page.
AnalysisOutcome Abandon(console::Console& con, const state::RunOptions& options,
                        analysis::AbandonCause cause);

}  // namespace screens
