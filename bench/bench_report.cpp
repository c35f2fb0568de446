// The project report of 250 archived samples: the pictures and the page,
// from the archived records to the HTML text (no disk).
#include <benchmark/benchmark.h>

#include <cmath>

#include "archive/writer.h"
#include "report/report.h"
#include "state/ta_classes.h"

namespace {

std::vector<exporter::ArchivedSample> Samples(int n) {
  std::vector<exporter::ArchivedSample> out;
  for (int k = 1; k <= n; ++k) {
    state::SampleInfo s;
    s.SampleId = "CORE 3 " + std::to_string(k * 2) + " CM";
    s.CruiseId = "CR-42";
    s.ProjectId = "P7";
    s.LabLetters = "AB";
    s.LabDigits = std::to_string(k % 1000);
    s.TubeDia = 200.0f;
    const state::DateStamp stamp{"14", "05", "09", 3.0f, "07", "2001"};
    state::ResultTable t{};
    double below = 0;
    for (int j = 1; j <= 12; ++j) {
      t[static_cast<std::size_t>(j)].LowerBound = state::TaBounds[static_cast<std::size_t>(13 + j)];
      const double phi = 8.0 - j / 3.0;
      const double finer =
          j == 12 ? 100.0
                  : 50.0 * std::erfc((phi - 6.0 - std::sin(k * 0.1)) / 0.8 / std::sqrt(2.0));
      t[static_cast<std::size_t>(j)].VolumePct = static_cast<float>(std::max(finer - below, 0.2));
      below = finer;
    }
    out.push_back({".", archive::ReadSample(k, archive::SampleRecord(s, stamp, t))});
  }
  return out;
}

void BM_Report250(benchmark::State& state) {
  const std::vector<exporter::ArchivedSample> archived = Samples(250);
  for (auto _ : state) {
    std::vector<report::ReportSample> samples;
    for (const exporter::ArchivedSample& a : archived)
      samples.push_back(report::MakeReportSample(a));
    const std::string page = report::ReportHtml(samples, report::DrawPictures(samples), "all");
    benchmark::DoNotOptimize(page.data());
  }
}
BENCHMARK(BM_Report250)->Unit(benchmark::kMillisecond);

}  // namespace
