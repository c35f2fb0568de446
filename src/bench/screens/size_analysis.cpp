// The size analysis step of one sample on the console: the stages, the
// summary, the optional channel listing and the TA II conversion's lines,
// written from the figures AnalyseSizes computed. Nothing here computes, so
// a sample without a result is told before any figure of it is shown.
#include "screens/size_analysis.h"

#include "resulttext/result_text.h"
#include "state/program_end.h"

namespace screens {

namespace {

bool StoppedAt(const analysis::SizeResult& r, analysis::AnalysisStage stage) {
  return r.Cause != analysis::AbandonCause::None && r.StoppedAt == stage;
}

// The TA II conversion's part of the step.
AnalysisOutcome ConversionStep(console::Console& con, const state::RunState& run,
                               const analysis::SizeResult& r) {
  text::Output& out = con.Out();
  if (r.ApertureError) {
    con.Beep();
    out.Line("Aperature Diameter Error in MakeTaData - Program Halted");
    throw state::ProgramEnd::Ordinary();
  }
  if (StoppedAt(r, analysis::AnalysisStage::Conversion)) return Abandon(con, run.Options, r.Cause);

  con.Pause(2);  // whether or not diagnostics are on
  if (run.Options.DiagListings) {
    ShowTaHeading(out, r.ApDia, r.Trace.uDia);
    for (int i = state::kFirstComputedClass; i <= state::kTaClasses; ++i) {
      ShowTaClass(out, i, r.Trace.Classes[static_cast<std::size_t>(i)], run.MsRaw);
      con.Pause(1);
    }
    ShowTaTable(out, *r.ApTube, r.TaCount, r.TaVolPct);
  }
  return AnalysisOutcome::Done;
}

}  // namespace

AnalysisOutcome SizeAnalysis(console::Console& con, const state::RunState& run,
                             const analysis::SizeResult& r) {
  text::Output& out = con.Out();

  out.Line("   Calculating Size margins");
  if (StoppedAt(r, analysis::AnalysisStage::Margins)) return Abandon(con, run.Options, r.Cause);

  out.Line("   Calculating Differential Volume Percentages");
  if (StoppedAt(r, analysis::AnalysisStage::Volumes)) return Abandon(con, run.Options, r.Cause);

  // The summary of settings and totals, shown whatever the options.
  resulttext::WriteSummary(out, r.Settings, r.Volumes);
  if (run.Options.DiagListings) ShowChannelListing(con, run.MsRaw, r.MsSize, r.MsDiffVol);
  ShowPleaseWait(con);

  if (ConversionStep(con, run, r) == AnalysisOutcome::Abandoned) return AnalysisOutcome::Abandoned;
  if (StoppedAt(r, analysis::AnalysisStage::Preparation)) return Abandon(con, run.Options, r.Cause);
  return AnalysisOutcome::Done;
}

}  // namespace screens
