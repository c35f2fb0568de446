// The size analysis step of one sample: margins, volumes, the summary, the
// optional channel listing, the TA II conversion and the result preparation.
#include "analysis/size_analysis.h"

#include "analysis/screens.h"
#include "console/text_rules.h"
#include "state/program_end.h"

namespace analysis {

namespace {

// The TA II conversion on the console. The arithmetic runs first and its
// working values are recorded; nothing it does is visible, so the screen
// shows the same as if each line were printed while computing, and a sample
// without a result is told before any figure of it is shown.
AnalysisOutcome MakeTaDataStep(console::Console& con, state::RunState& run, float ApDia) {
  console::Output& out = con.Out();
  const state::Tube* tube = state::FindTube(ApDia);
  if (tube == nullptr) {
    con.Beep();
    out.Line("Aperature Diameter Error in MakeTaData - Program Halted");
    throw state::ProgramEnd::Ordinary();
  }

  TaTrace trace;
  const AbandonCause cause =
      MakeTaData(*tube, run.MsRaw, run.MsSize, run.TaCount, run.TaVolPct, &trace);
  if (cause != AbandonCause::None) return Abandon(con, run.Options, cause);

  con.Pause(2);  // whether or not diagnostics are on
  const bool diag = run.Options.DiagListings;
  if (diag) {
    ShowTaHeading(out, ApDia, trace.uDia);
    for (int i = 3; i <= 16; ++i) {
      ShowTaClass(out, i, trace.Classes[i], run.MsRaw);
      con.Pause(1);
    }
    ShowTaTable(out, *tube, run.TaCount, run.TaVolPct);
  }
  return AnalysisOutcome::Done;
}

}  // namespace

AnalysisOutcome SizeAnalysis(console::Console& con, state::RunState& run) {
  console::Output& out = con.Out();

  out.Line("   Calculating Size margins");
  const HeaderSettings settings = SizeMargins(run.MsHdr, run.MsSize);
  AbandonCause cause = CheckSettings(settings);
  if (cause == AbandonCause::None) cause = CheckMargins(run.MsSize);
  if (cause != AbandonCause::None) return Abandon(con, run.Options, cause);

  out.Line("   Calculating Differential Volume Percentages");
  const Totals totals = CountVolume(run.MsRaw, run.MsSize, run.MsDiffVol);
  if (totals.Cause != AbandonCause::None) return Abandon(con, run.Options, totals.Cause);

  ShowSummary(out, settings, totals);
  if (run.Options.DiagListings) ShowChannelListing(con, run.MsRaw, run.MsSize, run.MsDiffVol);
  ShowPleaseWait(con);

  const float ApDia = static_cast<float>(console::TextToNumber(run.MsHdr[2]));
  if (MakeTaDataStep(con, run, ApDia) == AnalysisOutcome::Abandoned) {
    return AnalysisOutcome::Abandoned;
  }

  cause = PrepareResults(run.TaCount, run.TaVolPct, run.Sample.TaFirstChan, run.Sample.TaLastChan,
                         run.TaResVol, run.TaResPop);
  if (cause != AbandonCause::None) return Abandon(con, run.Options, cause);
  return AnalysisOutcome::Done;
}

}  // namespace analysis
