// Size analysis: channel size margins, count and volume distribution and
// the TA II conversion.
#pragma once

#include "console/console.h"
#include "state/run_state.h"

namespace analysis {

// The four settings read back from the decoded header texts.
struct HeaderSettings {
  float Kc = 0.0f;
  float NumChan = 0.0f;
  float ApCurrent = 0.0f;
  float Gain = 0.0f;
};

// x to the power 1/p, rounded to single precision.
float NthRoot(float p, float x);
// Volume of a sphere of diameter d with the literal 12.5663708.
float SphereVol(float d);

// Fills MsSize(0..256) from MsHdr entries 6, 17, 10, 11.
HeaderSettings SizeMargins(const state::TextTable& MsHdr, state::ChannelTable& MsSize);

struct Totals {
  float TotCount = 0.0f;
  double TotVol = 0.0;
};

// Total count and volume, and MsDiffVol(1..256).
Totals CountVolume(const state::RawRecord& MsRaw, const state::ChannelTable& MsSize,
                   state::ChannelTable& MsDiffVol);

enum class AnalysisOutcome {
  Done,       // TaCount, TaVolPct, TaResVol, TaResPop ready for the results
  Abandoned,  // no defined result; the operator was told; nothing to save
};

// The whole size analysis step with its screens: margins, volumes, summary,
// the optional channel listing, MakeTaData and the result preparation.
AnalysisOutcome SizeAnalysis(console::Console& con, state::RunState& run);

}  // namespace analysis
