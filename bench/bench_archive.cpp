// Saving a sample costs the same however many samples the archive holds:
// the save reads one header record and writes three records at offsets
// given by the count, whatever the files' lengths.
//
// Real files in a temporary folder; "no sync" leaves out fdatasync (an
// option of this benchmark only) so that the file work itself is measured,
// "durable" is what the program does.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "archive/reader.h"
#include "archive/verify.h"
#include "archive/writer.h"
#include "platform/platform.h"
#include "results/results.h"
#include "scratch_folder.h"
#include "state/run_state.h"

namespace {

state::RunState Sample() {
  state::RunState run;
  run.Sample.Operator = "BENCH OPERATOR";
  run.Sample.LabLetters = "AB";
  run.Sample.LabDigits = "123";
  for (std::size_t k = 1; k <= 12; ++k) run.TaResTable[k] = {state::TaBounds[k + 13], 8.25f};
  return run;
}

// An archive of `samples` samples in a temporary folder: stand-in records,
// or (`written`) real samples as the writer makes them.
struct Archive {
  const bench::ScratchFolder scratch{"bench_archive"};
  const std::string folder = scratch.Path();
  explicit Archive(long long samples, bool written = false) {
    platform::Files files(folder);
    auto index = files.OpenRecordFile(archive::kIndexFileName, archive::IndexEntryLayout::Length);
    auto records =
        files.OpenRecordFile(archive::kRecordFileName, archive::SampleRecordLayout::Length);
    std::string entry = "AB123O200", record(archive::SampleRecordLayout::Length, 'r');
    state::RunState run = Sample();
    run.TaResTable[1].VolumePct = 100.0f - 8.25f * 11;  // the percentages add up to 100
    for (long long n = 1; n <= samples; ++n) {
      if (written) {
        run.Sample.LabDigits = std::to_string(n % 999 + 1);  // some repeat: warnings
        entry = archive::IndexEntry(run.Sample);
        record = archive::SampleRecord(run.Sample, run.Stamp, run.TaResTable);
      }
      index->Write(n + 1, entry);
      records->Write(n, record);
    }
    index->Write(1, archive::IndexHeader(samples, ""));
  }
  // Back to the prepared state after a save.
  void Reset(platform::Files& files, long long samples) const {
    auto index = files.OpenRecordFile(archive::kIndexFileName, archive::IndexEntryLayout::Length);
    auto records =
        files.OpenRecordFile(archive::kRecordFileName, archive::SampleRecordLayout::Length);
    index->Write(1, archive::IndexHeader(samples, ""));
    index->Truncate(static_cast<std::int64_t>(archive::IndexEntryLayout::Length) * (samples + 1));
    records->Truncate(static_cast<std::int64_t>(archive::SampleRecordLayout::Length) * samples);
  }
};

void BM_SaveSample(benchmark::State& st) {
  const long long samples = st.range(0);
  const bool durable = st.range(1) != 0;
  Archive archive(samples);
  platform::FileCalls calls;
  if (!durable) calls.Fdatasync = [](int) { return 0; };
  platform::Files files(archive.folder, calls);
  const state::RunState run = Sample();
  for (auto _ : st) {
    const archive::SaveResult r =
        archive::ArchiveSample(files, run.Sample, run.Stamp, run.TaResTable);
    if (r.Outcome != archive::SaveOutcome::Saved) {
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

// Every check of `granulog verify` over a full archive (the lab numbers
// repeat, so the warnings are made too).
void BM_VerifyArchive(benchmark::State& st) {
  const Archive archive(st.range(0), true);
  platform::Files files(archive.folder);
  for (auto _ : st) {
    const archive::VerifyReport r = archive::VerifyArchive(files);
    if (r.Samples != st.range(0) || r.Errors() != 0) {
      st.SkipWithError("the archive did not verify");
      break;
    }
    benchmark::DoNotOptimize(r.Problems.size());
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_VerifyArchive)->Arg(9999)->Unit(benchmark::kMillisecond);

// What the duplicate lab number check needs: every entry of the index.
void BM_ReadAllEntries(benchmark::State& st) {
  const Archive archive(st.range(0), true);
  platform::Files files(archive.folder);
  for (auto _ : st) {
    archive::ArchiveReader reader(files);
    std::size_t letters = 0;
    for (long long n = 1; n <= reader.Count(); ++n) letters += reader.Entry(n).LabNumber.size();
    benchmark::DoNotOptimize(letters);
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_ReadAllEntries)->Arg(9999)->Unit(benchmark::kMillisecond);

// The duplicate lab number check before a save, on a full archive less one:
// a lab number that is new (every entry read) and one archived already
// (read back from the latest entry until it is met, here within the last
// 999).
void BM_DuplicateCheck(benchmark::State& st) {
  const bool is_new = st.range(0) != 0;
  const Archive archive(9998, true);
  platform::Files files(archive.folder);
  state::RunState run = Sample();
  run.Sample.LabLetters = is_new ? "ZZ" : "AB";
  run.Sample.LabDigits = is_new ? "999" : "1";
  for (auto _ : st) {
    const std::optional<long long> found = results::LatestArchivedAs(files, run.Sample);
    if (found.has_value() == is_new) {
      st.SkipWithError("the check found the wrong sample");
      break;
    }
    benchmark::DoNotOptimize(found);
  }
  st.SetLabel(is_new ? "new lab number" : "archived lab number");
}
BENCHMARK(BM_DuplicateCheck)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
