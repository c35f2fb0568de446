// Speed of the text rules: number texts, templates and reading numbers.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <string>

#include "rawdata/header.h"
#include "state/run_state.h"
#include "text/text_rules.h"

namespace {

// Values of the kinds the program writes: sizes, counts, percentages, and
// the occasional value that needs the exponent form.
constexpr std::array<double, 8> kValues = {200.0,   50.8,    0.5,         12345678.0,
                                           1.0 / 3, 0.01234, 1234567.875, 2.675};

void BM_NumberTextFloat(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(text::NumberText(static_cast<float>(kValues[i++ % kValues.size()])));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NumberTextFloat);

void BM_NumberTextDouble(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(text::NumberText(kValues[i++ % kValues.size()]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NumberTextDouble);

void BM_FormatTemplate(benchmark::State& state) {
  constexpr std::array<const char*, 4> kTemplates = {"###.###  ", " ####.###  ", "  #######",
                                                     "###.## %"};
  std::size_t i = 0;
  for (auto _ : state) {
    const double value = static_cast<float>(kValues[i % kValues.size()]);
    benchmark::DoNotOptimize(text::FormatTemplate(kTemplates[i % kTemplates.size()], value));
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatTemplate);

void BM_TextToNumber(benchmark::State& state) {
  const std::array<std::string, 6> texts = {" 200",     " 50.8", " 1.234568E+07",
                                            " Not Set", "&H1F",  "  3 0 .25E-2"};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(text::TextToNumber(texts[i++ % texts.size()]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextToNumber);

// One record's result rows as the results screen lays them out: the lower
// bound, the class, the volume percentage and the population of 14 classes.
void BM_ResultRows(benchmark::State& state) {
  struct Row {
    float bound;
    int cls;
    float vol;
    float pop;
  };
  std::array<Row, 14> rows{};
  for (int i = 0; i < 14; ++i) {
    rows[static_cast<std::size_t>(i)] = {0.794f * static_cast<float>(1 << (i / 3)) + 0.01f * i,
                                         i + 3, 100.0f / 7.0f / static_cast<float>(i + 1),
                                         12345.0f / static_cast<float>(i + 1)};
  }
  for (auto _ : state) {
    for (const Row& r : rows) {
      benchmark::DoNotOptimize(text::FormatTemplate(" ####.###  ", r.bound));
      benchmark::DoNotOptimize(text::FormatTemplate("    ##     ", r.cls));
      benchmark::DoNotOptimize(text::FormatTemplate("   ####.#   ", r.vol));
      benchmark::DoNotOptimize(text::FormatTemplate("  #######", r.pop));
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("records");
}
BENCHMARK(BM_ResultRows);

// The header of a record as the instrument sends it: a date, the orifice,
// flag groups, the calibration, current and gain, and its other settings.
void BM_DecodeHeader(benchmark::State& state) {
  constexpr std::array<float, 78> kHeader = {
      11,   24,    98, 200, 1, 0, 1, 0, 0, 1, 0, 0, 175.3f, 2, 3, 1,  0, 1, 0,  0,
      1.6f, 0,     1,  0,   0, 0, 0, 1, 0, 0, 0, 1, 0,      0, 0, 60, 1, 5, -1, 0,
      0,    0,     0,  1,   0, 1, 0, 1, 1, 0, 0, 0, 0,      0, 0, 0,  0, 0, 0,  0,
      0,    12.5f, 0,  0,   0, 0, 0, 0, 0, 0, 0, 0, 0,      0, 0, 0,  0, 0};
  state::RawRecord raw{};
  for (int i = 0; i < 78; ++i)
    raw[static_cast<std::size_t>(i + 1)] = kHeader[static_cast<std::size_t>(i)];
  state::TextTable hdr{};
  for (auto _ : state) {
    rawdata::DecodeHeader(raw, hdr);
    benchmark::DoNotOptimize(hdr);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("records");
}
BENCHMARK(BM_DecodeHeader);

}  // namespace
