// The whole record, as a sample takes it: the scan of the 338 values from
// the capture's characters, then the pipeline (header decode, margins,
// volumes, TA II conversion, result preparation and table), then the
// summary and the result rows as text. On generated records of both tubes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "analysis/screens.h"
#include "batch/text_output.h"
#include "demo_records.h"
#include "pipeline/pipeline.h"
#include "rawdata/record_scan.h"
#include "results/results.h"
#include "state/run_state.h"

namespace {

// A capture's characters after its start character.
class StringSource : public rawdata::CharSource {
 public:
  explicit StringSource(const std::string& s) : s_(s) {}
  int Take() override { return static_cast<unsigned char>(s_[pos_++]); }
  bool AtEnd() override {
    if (pos_ < s_.size() && s_[pos_] == rawdata::kCtrlZ) pos_ = s_.size();
    return pos_ >= s_.size();
  }

 private:
  const std::string& s_;
  std::size_t pos_ = 1;
};

// Twenty records of a tube, each with its own median, spread and ripple.
std::vector<std::string> Captures(const demo::Tube& base) {
  std::vector<std::string> out;
  for (int n = 0; n < 20; ++n) {
    demo::Tube t = base;
    t.median *= 0.8 + 0.02 * n;
    t.spread *= 0.9 + 0.01 * n;
    t.seed = 1000u + static_cast<unsigned>(n);
    out.push_back(demo::Capture(t));
  }
  return out;
}

void WholeRecord(benchmark::State& bench, const demo::Tube& generated) {
  const std::vector<std::string> captures = Captures(generated);
  const state::Tube& tube = *state::FindTube(generated.orifice);
  state::TextTable labels{};
  state::RunState run;
  run.Sample.TubeDia = tube.Diameter;
  run.Sample.TaFirstChan = tube.TaFirstChan;
  run.Sample.TaLastChan = tube.TaLastChan;
  batch::TextOutput text;
  std::size_t n = 0;
  for (auto _ : bench) {
    StringSource source(captures[n++ % captures.size()]);
    rawdata::ScanRecord(source, run.MsRaw);
    const pipeline::SampleAnalysis sample = pipeline::AnalyseSample(run.MsRaw, tube, labels);
    if (!sample.Analysed()) {
      bench.SkipWithError("a generated record has no result");
      break;
    }
    run.TaResTable = sample.Sizes.TaResTable;
    run.TaResPop = sample.Sizes.TaResPop;
    run.TotPop = sample.Sizes.TotPop;
    text.Clear();
    analysis::ShowSummary(text, sample.Sizes.Settings, sample.Sizes.Volumes);
    results::WriteResults(text, nullptr, run);
    benchmark::DoNotOptimize(text.Text().data());
    benchmark::ClobberMemory();
  }
  bench.SetItemsProcessed(bench.iterations());
}

// The pipeline alone, without the scan and the text.
void PipelineOnly(benchmark::State& bench, const demo::Tube& generated) {
  const std::vector<std::string> captures = Captures(generated);
  const state::Tube& tube = *state::FindTube(generated.orifice);
  state::TextTable labels{};
  std::vector<state::RawRecord> records(captures.size());
  for (std::size_t i = 0; i < captures.size(); ++i) {
    StringSource source(captures[i]);
    rawdata::ScanRecord(source, records[i]);
  }
  std::size_t n = 0;
  for (auto _ : bench) {
    const pipeline::SampleAnalysis sample =
        pipeline::AnalyseSample(records[n++ % records.size()], tube, labels);
    benchmark::DoNotOptimize(sample.Sizes.TotPop);
  }
  bench.SetItemsProcessed(bench.iterations());
}

void BM_WholeRecord200(benchmark::State& bench) { WholeRecord(bench, demo::Tube200()); }
void BM_WholeRecord30(benchmark::State& bench) { WholeRecord(bench, demo::Tube30()); }
void BM_Pipeline200(benchmark::State& bench) { PipelineOnly(bench, demo::Tube200()); }
void BM_Pipeline30(benchmark::State& bench) { PipelineOnly(bench, demo::Tube30()); }
BENCHMARK(BM_WholeRecord200);
BENCHMARK(BM_WholeRecord30);
BENCHMARK(BM_Pipeline200);
BENCHMARK(BM_Pipeline30);

}  // namespace
