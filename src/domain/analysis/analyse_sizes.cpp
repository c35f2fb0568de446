// The size analysis of one record as data: every figure the step, the
// results and the tools show, computed in the step's order.
#include "analysis/size_analysis.h"
#include "text/text_rules.h"

namespace analysis {

namespace {

void Stop(SizeResult& r, AnalysisStage stage, AbandonCause cause) {
  r.StoppedAt = stage;
  r.Cause = cause;
}

}  // namespace

SizeResult AnalyseSizes(const state::RawRecord& MsRaw, const state::TextTable& MsHdr,
                        const state::Tube& tube) {
  SizeResult r;
  AnalyseSizes(MsRaw, MsHdr, tube, r);
  return r;
}

void AnalyseSizes(const state::RawRecord& MsRaw, const state::TextTable& MsHdr,
                  const state::Tube& tube, SizeResult& r) {
  r.Settings = SizeMargins(MsHdr, r.MsSize);
  AbandonCause cause = CheckSettings(r.Settings);
  if (cause == AbandonCause::None) cause = CheckMargins(r.MsSize);
  if (cause != AbandonCause::None) return Stop(r, AnalysisStage::Margins, cause);

  r.Volumes = CountVolume(MsRaw, r.MsSize, r.MsDiffVol);
  if (r.Volumes.Cause != AbandonCause::None) {
    return Stop(r, AnalysisStage::Volumes, r.Volumes.Cause);
  }

  // MakeTaData takes the classes of the diameter the instrument reported.
  r.ApDia = static_cast<float>(text::TextToNumber(MsHdr[2]));
  r.ApTube = state::FindTube(r.ApDia);
  if (r.ApTube == nullptr) {
    r.ApertureError = true;
    r.StoppedAt = AnalysisStage::Conversion;
    return;
  }
  cause = MakeTaData(*r.ApTube, MsRaw, r.MsSize, r.TaCount, r.TaVolPct, &r.Trace);
  if (cause != AbandonCause::None) return Stop(r, AnalysisStage::Conversion, cause);

  cause = PrepareResults(r.TaCount, r.TaVolPct, tube.Range(), r.TaResVol, r.TaResPop);
  if (cause != AbandonCause::None) return Stop(r, AnalysisStage::Preparation, cause);
  MakeResultTable(tube, r.TaResVol, r.TaResPop, r.TaResTable, r.TotPop);
}

void KeepSizes(const SizeResult& r, state::RunState& run) {
  run.MsSize = r.MsSize;
  run.MsDiffVol = r.MsDiffVol;
  run.TaCount = r.TaCount;
  run.TaVolPct = r.TaVolPct;
  run.TaResVol = r.TaResVol;
  run.TaResPop = r.TaResPop;
  run.TaResTable = r.TaResTable;
  run.TotPop = r.TotPop;
}

}  // namespace analysis
