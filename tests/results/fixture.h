// A described and analysed sample for the results tests: the description,
// the stamp of 14:05:09 on 7 March 2001, per-class results for either tube
// and the result table made from them.
#pragma once

#include <array>
#include <cstddef>

#include "analysis/size_analysis.h"
#include "state/run_state.h"

namespace results_test {

inline constexpr std::array<float, 12> kVol200 = {1.25f,  2.5f,  4.75f, 8.0f,  12.34567f, 15.5f,
                                                  18.25f, 14.0f, 10.5f, 7.25f, 3.5f,      2.15f};
inline constexpr std::array<float, 12> kPop200 = {1520.25f, 2210.5f,  2980.5f, 3100.75f,
                                                  2500.0f,  1800.25f, 1200.5f, 640.25f,
                                                  320.0f,   150.75f,  60.5f,   12.25f};
// Class 3 overflows the population column.
inline constexpr std::array<float, 14> kVol30 = {0.5f,  1.5f,  3.0f,  5.0f, 7.5f, 9.0f, 11.0f,
                                                 12.5f, 13.0f, 11.5f, 9.5f, 8.0f, 5.5f, 2.5f};
inline constexpr std::array<float, 14> kPop30 = {
    12345678.0f, 900000.5f, 450000.25f, 200000.75f, 90000.5f, 40000.25f, 18000.5f,
    8000.25f,    3500.75f,  1500.5f,    640.25f,    280.5f,   120.75f,   50.5f};

inline state::RunState MakeRun(int tube) {
  state::RunState run;
  run.Options.PrintedOutput = true;
  state::SampleInfo& s = run.Sample;
  s.Operator = "BENCH OPERATOR";
  s.RequestedBy = "SEDIMENT GROUP";
  s.CruiseId = "CR-2001-07";
  s.ProjectId = "SHELF MUD";
  s.SampleId = "CORE 12 / 35CM";
  s.LabLetters = "AB";
  s.LabDigits = "123";
  s.TubeDia = static_cast<float>(tube);
  s.TaFirstChan = 3.0f;
  if (tube == 200) {
    s.TaTopBound = 50.8f;
    s.TaLastChan = 14.0f;
    s.TaChanOffset = 11.0f;
    for (std::size_t k = 0; k < kVol200.size(); ++k) {
      run.TaResVol[k + 3] = kVol200[k];
      run.TaResPop[k + 3] = kPop200[k];
    }
  } else {
    s.TaTopBound = 12.7f;
    s.TaLastChan = 16.0f;
    s.TaChanOffset = 3.0f;
    for (std::size_t k = 0; k < kVol30.size(); ++k) {
      run.TaResVol[k + 3] = kVol30[k];
      run.TaResPop[k + 3] = kPop30[k];
    }
  }
  // The result table, as the analysis leaves it for the results.
  analysis::MakeResultTable(*state::FindTube(s.TubeDia), run.TaResVol, run.TaResPop, run.TaResTable,
                            run.TotPop);
  run.Stamp = state::DateStamp{"14", "05", "09", 3.0f, "07", "2001"};
  return run;
}

}  // namespace results_test
