// Speed of the text rules: number texts, templates and reading numbers.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <string>

#include "console/text_rules.h"

namespace {

// Values of the kinds the program writes: sizes, counts, percentages, and
// the occasional value that needs the exponent form.
constexpr std::array<double, 8> kValues = {200.0,   50.8,    0.5,         12345678.0,
                                           1.0 / 3, 0.01234, 1234567.875, 2.675};

void BM_NumberTextFloat(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        console::NumberText(static_cast<float>(kValues[i++ % kValues.size()])));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NumberTextFloat);

void BM_NumberTextDouble(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(console::NumberText(kValues[i++ % kValues.size()]));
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
    benchmark::DoNotOptimize(console::FormatTemplate(kTemplates[i % kTemplates.size()], value));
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
    benchmark::DoNotOptimize(console::TextToNumber(texts[i++ % texts.size()]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextToNumber);

}  // namespace
