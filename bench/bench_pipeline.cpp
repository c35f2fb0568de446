// The whole record, as a sample takes it: the scan of the 338 values from
// the capture's bytes, then the pipeline (header decode, margins,
// volumes, TA II conversion, result preparation and table), then the
// summary and the result rows as text. On generated records of both tubes.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "batch/capture_analysis.h"
#include "batch/formats.h"
#include "batch/text_output.h"
#include "demo_records.h"
#include "pipeline/pipeline.h"
#include "resulttext/result_text.h"
#include "state/run_state.h"

namespace {

// Forty records of a tube, every generator parameter varied: median,
// spread, the particles counted, the threshold and the ripple.
std::vector<std::string> Captures(const demo::Tube& base) {
  std::vector<std::string> out;
  for (int n = 0; n < 40; ++n) {
    demo::Tube t = base;
    t.median *= 0.6 + 0.02 * n;
    t.spread *= 0.8 + 0.01 * (n % 20);
    t.total *= 0.3 + 0.05 * (n % 17);
    t.threshold *= 0.9 + 0.01 * (n % 7);
    t.seed = 1000u + static_cast<unsigned>(n);
    out.push_back(demo::Capture(t));
  }
  return out;
}

// The demo label file's 48 labels, as the bench program reads them, shared
// by the records as a batch shares them.
pipeline::SharedLabels RealLabels() {
  state::TextTable labels{};
  const std::string file = demo::LabelFile();
  std::size_t at = 0;
  for (std::size_t i = 1; i <= 48 && at < file.size(); ++i) {
    const std::size_t end = file.find("\r\n", at);
    labels[i] = file.substr(at, end - at);
    at = end == std::string::npos ? file.size() : end + 2;
  }
  return pipeline::SharedLabels(std::move(labels));
}

// The summary and the result rows of an analysed sample, as the screen
// shows them.
void WriteText(const pipeline::SampleAnalysis& sample, state::RunState& run,
               batch::TextOutput& text) {
  run.TaResTable = sample.Sizes.TaResTable;
  run.TaResPop = sample.Sizes.TaResPop;
  run.TotPop = sample.Sizes.TotPop;
  text.Clear();
  resulttext::WriteSummary(text, sample.Sizes.Settings, sample.Sizes.Volumes);
  resulttext::WriteResults(text, nullptr, run);
  benchmark::DoNotOptimize(text.Text().data());
  benchmark::ClobberMemory();
}

void WholeRecord(benchmark::State& bench, const demo::Tube& generated) {
  const std::vector<std::string> captures = Captures(generated);
  const state::Tube& tube = *state::FindTube(generated.orifice);
  const pipeline::SharedLabels labels = RealLabels();
  state::RunState run;
  run.Sample.TubeDia = tube.Diameter;
  run.Sample.TaFirstChan = tube.TaFirstChan;
  run.Sample.TaLastChan = tube.TaLastChan;
  batch::TextOutput text;
  std::size_t n = 0;
  for (auto _ : bench) {
    const batch::CaptureRecord record = batch::ReadCapture(captures[n++ % captures.size()]);
    const pipeline::SampleAnalysis sample = pipeline::AnalyseSample(record.MsRaw, tube, labels);
    if (!sample.Analysed()) {
      bench.SkipWithError("a generated record has no result");
      break;
    }
    WriteText(sample, run, text);
  }
  bench.SetItemsProcessed(bench.iterations());
}

// The pipeline alone, without the scan and the text.
void PipelineOnly(benchmark::State& bench, const demo::Tube& generated) {
  const std::vector<std::string> captures = Captures(generated);
  const state::Tube& tube = *state::FindTube(generated.orifice);
  const pipeline::SharedLabels labels = RealLabels();
  std::vector<state::RawRecord> records;
  for (const std::string& c : captures) records.push_back(batch::ReadCapture(c).MsRaw);
  std::size_t n = 0;
  for (auto _ : bench) {
    const pipeline::SampleAnalysis sample =
        pipeline::AnalyseSample(records[n++ % records.size()], tube, labels);
    benchmark::DoNotOptimize(sample.Sizes.TotPop);
  }
  bench.SetItemsProcessed(bench.iterations());
}

// The scan alone: the 338 values from the capture's bytes.
void ScanOnly(benchmark::State& bench, const demo::Tube& generated) {
  const std::vector<std::string> captures = Captures(generated);
  std::size_t n = 0;
  for (auto _ : bench) {
    const batch::CaptureRecord record = batch::ReadCapture(captures[n++ % captures.size()]);
    benchmark::DoNotOptimize(record.MsRaw.data());
  }
  bench.SetItemsProcessed(bench.iterations());
}

// The text alone: the summary and the result rows of analysed records.
void TextOnly(benchmark::State& bench, const demo::Tube& generated) {
  const state::Tube& tube = *state::FindTube(generated.orifice);
  const pipeline::SharedLabels labels = RealLabels();
  std::vector<pipeline::SampleAnalysis> samples;
  for (const std::string& c : Captures(generated))
    samples.push_back(pipeline::AnalyseSample(batch::ReadCapture(c).MsRaw, tube, labels));
  state::RunState run;
  run.Sample.TakeTube(tube);
  batch::TextOutput text;
  std::size_t n = 0;
  for (auto _ : bench) {
    const pipeline::SampleAnalysis& sample = samples[n++ % samples.size()];
    WriteText(sample, run, text);
  }
  bench.SetItemsProcessed(bench.iterations());
}

// One file of a batch as granulog analyse takes it from its bytes: the
// record, the pipeline and the output in each format.
void BatchFile(benchmark::State& bench, const std::string& format) {
  std::vector<std::string> captures = Captures(demo::Tube200());
  for (std::string& c : Captures(demo::Tube30())) captures.push_back(std::move(c));
  const pipeline::SharedLabels labels = RealLabels();
  const std::size_t of200 = captures.size() / 2;
  std::size_t n = 0, bytes = 0;
  for (auto _ : bench) {
    const std::size_t i = n++ % captures.size();
    const state::Tube& tube = *state::FindTube(i < of200 ? 200 : 30);
    const batch::FileResult f = batch::AnalyseCapture("file.dat", captures[i], tube, labels);
    const std::string out = format == "csv"    ? batch::CsvRow(f)
                            : format == "json" ? batch::JsonLine(f)
                                               : batch::TextReport(f);
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  bench.SetItemsProcessed(bench.iterations());
  bench.SetLabel("files");
  benchmark::DoNotOptimize(bytes);
}

void BM_BatchFileText(benchmark::State& bench) { BatchFile(bench, "text"); }
void BM_BatchFileCsv(benchmark::State& bench) { BatchFile(bench, "csv"); }
void BM_BatchFileJson(benchmark::State& bench) { BatchFile(bench, "json"); }
BENCHMARK(BM_BatchFileText);
BENCHMARK(BM_BatchFileCsv);
BENCHMARK(BM_BatchFileJson);

void BM_WholeRecord200(benchmark::State& bench) { WholeRecord(bench, demo::Tube200()); }
void BM_WholeRecord30(benchmark::State& bench) { WholeRecord(bench, demo::Tube30()); }
void BM_Pipeline200(benchmark::State& bench) { PipelineOnly(bench, demo::Tube200()); }
void BM_Pipeline30(benchmark::State& bench) { PipelineOnly(bench, demo::Tube30()); }
BENCHMARK(BM_WholeRecord200);
BENCHMARK(BM_WholeRecord30);
BENCHMARK(BM_Pipeline200);
BENCHMARK(BM_Pipeline30);

// The whole record's two other parts, each alone.
BENCHMARK_CAPTURE(ScanOnly, 200um, demo::Tube200());
BENCHMARK_CAPTURE(ScanOnly, 30um, demo::Tube30());
BENCHMARK_CAPTURE(TextOnly, 200um, demo::Tube200());
BENCHMARK_CAPTURE(TextOnly, 30um, demo::Tube30());

}  // namespace
