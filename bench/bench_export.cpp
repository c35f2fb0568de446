// The archive tools on a full archive of 9,999 samples (real files in a
// temporary folder): list, export to CSV and to a new SQLite database.
// Each reads the archive one record at a time, so memory stays flat: the
// peak resident size is reported as a counter.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "archive/writer.h"
#include "commands/commands.h"
#include "scratch_folder.h"
#include "state/run_state.h"
#include "state/ta_classes.h"

namespace {

constexpr long long kSamples = 9999;

struct FullArchive {
  const bench::ScratchFolder scratch{"bench_export"};
  const std::string folder = scratch.Path();
  FullArchive() {
    std::string index = archive::IndexHeader(kSamples, "");
    std::string records;
    for (long long n = 1; n <= kSamples; ++n) {
      state::SampleInfo s;
      s.Operator = "BENCH TECH";
      s.RequestedBy = "CORE CURATOR";
      s.CruiseId = "CR-" + std::to_string(n % 50);
      s.ProjectId = "SHELF MUD";
      s.SampleId = "CORE " + std::to_string(n);
      s.LabLetters = "AB";
      s.LabDigits = std::to_string(n % 1000);
      const state::Tube& tube = state::Tubes[static_cast<std::size_t>(n % 2)];
      s.TubeDia = tube.Diameter;
      state::DateStamp d{"14", "05", "09", static_cast<float>(1 + n % 12), "07", "2001"};
      state::ResultTable t{};
      for (int k = 1; k <= tube.ReportedClasses(); ++k)
        t[static_cast<std::size_t>(k)] = {tube.LowerBound(tube.FirstClass() + k - 1),
                                          100.0f / static_cast<float>(tube.ReportedClasses())};
      index += archive::IndexEntry(s);
      records += archive::SampleRecord(s, d, t);
    }
    Write("CLTR.NDX", index);
    Write("CLTR.DAT", records);
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
};

const FullArchive& Archive() {
  static const FullArchive archive;
  return archive;
}

// Runs a tool with its standard output and error sent to /dev/null.
int Quietly(const commands::Args& args) {
  std::fflush(stdout);
  const int out = ::dup(1), err = ::dup(2);
  const int null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, 1);
  ::dup2(null, 2);
  const int status = commands::RunCommandLine(args);
  std::fflush(stdout);
  std::fflush(stderr);
  ::dup2(out, 1);
  ::dup2(err, 2);
  ::close(out);
  ::close(err);
  ::close(null);
  return status;
}

void PeakMemory(benchmark::State& state) {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  state.counters["peak_rss_MiB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
  state.counters["samples"] = static_cast<double>(kSamples);
}

void BM_List9999(benchmark::State& state) {
  const std::string folder = Archive().folder;
  for (auto _ : state)
    if (Quietly({"list", "--folder", folder}) != 0) state.SkipWithError("list failed");
  PeakMemory(state);
}
BENCHMARK(BM_List9999)->Unit(benchmark::kMillisecond);

void BM_ExportCsv9999(benchmark::State& state) {
  const std::string folder = Archive().folder;
  const std::string out = folder + "/all.csv";
  for (auto _ : state)
    if (Quietly({"export", "--format", "csv", "-o", out, "--folder", folder}) != 0)
      state.SkipWithError("export failed");
  PeakMemory(state);
}
BENCHMARK(BM_ExportCsv9999)->Unit(benchmark::kMillisecond);

void BM_ExportSqlite9999(benchmark::State& state) {
  const std::string folder = Archive().folder;
  const std::string db = folder + "/lab.db";
  for (auto _ : state) {
    std::filesystem::remove(db);
    if (Quietly({"export", "--format", "sqlite", "-o", db, "--folder", folder}) != 0)
      state.SkipWithError("export failed");
  }
  PeakMemory(state);
}
BENCHMARK(BM_ExportSqlite9999)->Unit(benchmark::kMillisecond);

}  // namespace
