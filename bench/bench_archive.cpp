// Saving a sample costs the same however many samples the archive holds:
// the save reads one header record and writes three records at offsets
// given by the count, whatever the files' lengths.
//
// Real files in a temporary folder; "no sync" leaves out fdatasync (an
// option of this benchmark only) so that the file work itself is measured,
// "durable" is what the program does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "results/archive.h"
#include "state/run_state.h"

namespace {

struct Archive {
  std::string folder;
  explicit Archive(long long samples) {
    std::string templ = (std::filesystem::temp_directory_path() / "bench_archive_XXXXXX").string();
    if (!::mkdtemp(templ.data())) std::abort();
    folder = templ;
    platform::Files files(folder);
    auto index = files.OpenRecordFile(results::kIndexFileName, results::kIndexRecordLength);
    auto records = files.OpenRecordFile(results::kRecordFileName, results::kSampleRecordLength);
    const std::string record(results::kSampleRecordLength, 'r');
    for (long long n = 1; n <= samples; ++n) {
      index->Write(n + 1, "AB123O200");
      records->Write(n, record);
    }
    index->Write(1, results::IndexHeader(samples, ""));
  }
  ~Archive() { std::filesystem::remove_all(folder); }

  // Back to the prepared state after a save.
  void Reset(platform::Files& files, long long samples) const {
    auto index = files.OpenRecordFile(results::kIndexFileName, results::kIndexRecordLength);
    auto records = files.OpenRecordFile(results::kRecordFileName, results::kSampleRecordLength);
    index->Write(1, results::IndexHeader(samples, ""));
    index->Truncate(static_cast<std::int64_t>(results::kIndexRecordLength) * (samples + 1));
    records->Truncate(static_cast<std::int64_t>(results::kSampleRecordLength) * samples);
  }
};

state::RunState Sample() {
  state::RunState run;
  run.Sample.Operator = "BENCH OPERATOR";
  run.Sample.LabLetters = "AB";
  run.Sample.LabDigits = "123";
  for (std::size_t k = 1; k <= 12; ++k) run.TaResTable[k] = {state::TaBounds[k + 13], 8.25f};
  return run;
}

void BM_SaveSample(benchmark::State& st) {
  const long long samples = st.range(0);
  const bool durable = st.range(1) != 0;
  Archive archive(samples);
  platform::FileCalls calls;
  if (!durable) calls.Fdatasync = [](int) { return 0; };
  platform::Files files(archive.folder, calls);
  const state::RunState run = Sample();
  for (auto _ : st) {
    const results::SaveResult r =
        results::ArchiveSample(files, run.Sample, run.Stamp, run.TaResTable);
    if (r.Outcome != results::SaveOutcome::Saved) {
      st.SkipWithError(r.Message.c_str());
      break;
    }
    st.PauseTiming();
    archive.Reset(files, samples);
    st.ResumeTiming();
  }
  st.SetLabel(std::to_string(samples) + " archived, " + (durable ? "durable" : "no sync"));
}

BENCHMARK(BM_SaveSample)->ArgsProduct({{1, 9000}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace
