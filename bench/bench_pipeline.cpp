// The whole record, as the run does it per sample: the scan of the 338
// values, header decode, margins, volumes, TA II conversion and the result
// rows on the screen model.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "analysis/size_analysis.h"
#include "console/console.h"
#include "demo_records.h"
#include "rawdata/header_review.h"
#include "rawdata/record_scan.h"
#include "results/results.h"
#include "state/run_state.h"

namespace {

class NullDisplay : public console::DisplayPort {
 public:
  void Show(const console::Screen&) override {}
  void Bell() override {}
};
class NullKeys : public console::KeyboardPort {
 public:
  std::optional<console::Key> TakeKey() override { return std::nullopt; }
  bool WaitForKey(std::optional<std::chrono::milliseconds>) override { return false; }
};
class NullPrinter : public console::PrinterPort {
 public:
  std::optional<std::string> Write(std::string_view) override { return std::nullopt; }
  std::optional<std::string> Finish() override { return std::nullopt; }
};

class StringSource : public rawdata::CharSource {
 public:
  explicit StringSource(const std::string& s) : s_(s) {}
  int Take() override { return static_cast<unsigned char>(s_[pos_++]); }
  bool AtEnd() override {
    if (pos_ < s_.size() && s_[pos_] == rawdata::kCtrlZ) {
      pos_ = s_.size();
      return true;
    }
    return pos_ >= s_.size();
  }

 private:
  const std::string& s_;
  std::size_t pos_ = 1;  // after the start character
};

std::vector<std::string> Captures(double orifice) {
  std::vector<std::string> out;
  for (int n = 0; n < 20; ++n) {
    demo::Tube t = orifice == 200 ? demo::Tube200() : demo::Tube30();
    t.median *= 0.8 + 0.02 * n;
    t.spread *= 0.9 + 0.01 * n;
    t.seed = 1000u + static_cast<unsigned>(n);
    out.push_back(demo::Capture(t));
  }
  return out;
}

void WholeRecord(benchmark::State& bench, double orifice) {
  const std::vector<std::string> captures = Captures(orifice);
  NullDisplay display;
  NullKeys keys;
  NullPrinter printer;
  console::Console con(display, keys, printer);
  state::RunState run;
  run.Options.PrintedOutput = false;
  run.Sample.TubeDia = static_cast<float>(orifice);
  const state::Tube& tube = *state::FindTube(orifice);
  run.Sample.TaFirstChan = tube.TaFirstChan;
  run.Sample.TaLastChan = tube.TaLastChan;
  run.Sample.TaChanOffset = tube.TaChanOffset();
  std::size_t n = 0;
  for (auto _ : bench) {
    StringSource source(captures[n++ % captures.size()]);
    rawdata::ScanRecord(source, run.MsRaw);
    rawdata::DecodeHeader(run.MsRaw, run.MsHdr);
    analysis::SizeMargins(run.MsHdr, run.MsSize);
    analysis::CountVolume(run.MsRaw, run.MsSize, run.MsDiffVol);
    analysis::MakeTaData(tube, run.MsRaw, run.MsSize, run.TaCount, run.TaVolPct);
    analysis::PrepareResults(run.TaCount, run.TaVolPct, tube.TaFirstChan, tube.TaLastChan,
                             run.TaResVol, run.TaResPop);
    con.ClearScreen();
    results::ShowResults(con, run);
    benchmark::DoNotOptimize(run.TaResTable);
    benchmark::ClobberMemory();
  }
  bench.SetItemsProcessed(bench.iterations());
}

void BM_WholeRecord200(benchmark::State& bench) { WholeRecord(bench, 200); }
void BM_WholeRecord30(benchmark::State& bench) { WholeRecord(bench, 30); }
BENCHMARK(BM_WholeRecord200);
BENCHMARK(BM_WholeRecord30);

}  // namespace
