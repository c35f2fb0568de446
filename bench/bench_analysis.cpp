// One record's whole analysis arithmetic: margins, volumes, the TA II
// conversion and the result preparation, without any console.
#include <benchmark/benchmark.h>

#include "analysis/size_analysis.h"
#include "state/run_state.h"

namespace {

state::RunState SampleRecord() {
  state::RunState run;
  for (auto& s : run.MsHdr) s = " Not Set";
  run.MsHdr[2] = " 30";
  run.MsHdr[6] = " 123.4567";
  run.MsHdr[10] = " 1.6";
  run.MsHdr[11] = " 8";
  run.MsHdr[17] = " 256";
  for (int i = 0; i <= state::kChannels; ++i) {
    run.MsRaw[state::kHeaderValues + i] = static_cast<float>((i * 37) % 101 + 1);
  }
  run.Sample.TaFirstChan = 3.0f;
  run.Sample.TaLastChan = 16.0f;
  return run;
}

void BM_AnalyseRecord(benchmark::State& bench) {
  state::RunState run = SampleRecord();
  for (auto _ : bench) {
    analysis::SizeMargins(run.MsHdr, run.MsSize);
    const analysis::Totals t = analysis::CountVolume(run.MsRaw, run.MsSize, run.MsDiffVol);
    const analysis::AbandonCause c = analysis::MakeTaData(*state::FindTube(30), run.MsRaw,
                                                          run.MsSize, run.TaCount, run.TaVolPct);
    const analysis::AbandonCause p =
        analysis::PrepareResults(run.TaCount, run.TaVolPct, run.Sample.TaFirstChan,
                                 run.Sample.TaLastChan, run.TaResVol, run.TaResPop);
    if (t.Cause != analysis::AbandonCause::None || c != analysis::AbandonCause::None ||
        p != analysis::AbandonCause::None) {
      bench.SkipWithError("the sample record has no result");
      break;
    }
    benchmark::DoNotOptimize(run.TaResVol);
    benchmark::ClobberMemory();
  }
  bench.SetItemsProcessed(bench.iterations());
  bench.SetLabel("records");
}
BENCHMARK(BM_AnalyseRecord);

}  // namespace
