// Shared set-up of the size analysis tests: a run whose header gives the
// settings as decoded texts, and counts placed by channel.
#pragma once

#include <string>

#include "state/run_state.h"

namespace analysis_test {

// The two tubes of the table, by diameter.
inline const state::Tube& Tube30() { return *state::FindTube(30); }
inline const state::Tube& Tube200() { return *state::FindTube(200); }

struct Header {
  std::string Kc = " 100";
  std::string NumChan = " 256";
  std::string ApCurrent = " 1";
  std::string Gain = " 8";
  std::string ApDia = " 30";
};

inline state::TextTable MakeHeader(const Header& h) {
  state::TextTable t{};
  for (auto& s : t) s = " Not Set";
  t[2] = h.ApDia;
  t[6] = h.Kc;
  t[10] = h.ApCurrent;
  t[11] = h.Gain;
  t[17] = h.NumChan;
  return t;
}

// Channel n's count is MsRaw(78 + n); position 0 is MsRaw(78).
inline void SetCount(state::RawRecord& raw, int channel, float count) {
  raw[state::kHeaderValues + channel] = count;
}

inline state::RunState MakeRun(const Header& h, bool diag = false, bool printed = false) {
  state::RunState run;
  run.MsHdr = MakeHeader(h);
  run.Options.DiagListings = diag;
  run.Options.PrintedOutput = printed;
  const bool tube30 = h.ApDia == " 30";
  run.Sample.TubeDia = tube30 ? 30.0f : 200.0f;
  run.Sample.TaFirstChan = 3.0f;
  run.Sample.TaLastChan = tube30 ? 16.0f : 14.0f;
  return run;
}

}  // namespace analysis_test
