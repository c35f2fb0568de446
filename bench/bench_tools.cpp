// The archive tools as users meet them: the built program run on a full
// archive of 9,999 samples made from varied generated records of both tubes,
// with the raw store holding each record and the event log its events. Each
// benchmark is one run of the program (wall time), its peak resident size a
// counter.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/writer.h"
#include "demo_records.h"
#include "eventlog/event_log.h"
#include "eventlog/events.h"
#include "pipeline/pipeline.h"
#include "platform/platform.h"
#include "ports/files.h"
#include "rawstore/raw_store.h"
#include "scratch_folder.h"
#include "state/run_state.h"
#include "state/ta_classes.h"

#ifndef GRANULOG_PROGRAM
#error "GRANULOG_PROGRAM names the built program"
#endif

namespace {

constexpr long long kSamples = 9999;

// The capture bytes of sample n: every generator parameter varied, the two
// tubes in turn.
std::string CaptureOf(long long n) {
  demo::Tube t = n % 2 ? demo::Tube200() : demo::Tube30();
  t.median *= 0.7 + 0.6 * static_cast<double>(n % 97) / 97.0;
  t.spread *= 0.8 + 0.4 * static_cast<double>(n % 31) / 31.0;
  t.total *= 0.5 + static_cast<double>(n % 13) / 13.0;
  t.seed = static_cast<std::uint32_t>(1000 + n);
  return demo::Capture(t);
}

state::RawRecord ValuesOf(const std::string& capture) {
  state::RawRecord raw{};
  std::size_t at = 1, i = 1;  // after the start character
  while (i <= 338 && at < capture.size()) {
    const std::size_t end = capture.find('\r', at);
    raw[i++] = std::stof(capture.substr(at, end - at));
    at = end + 2;
  }
  return raw;
}

class FullArchive {
 public:
  FullArchive() {
    platform::Files disk(".", platform::WithoutSyncs());
    rawstore::RawStore store(disk, folder_, true);
    eventlog::EventLog log(disk, folder_);
    const trail::RecordSource com1 = trail::SerialSource("COM1", "/dev/ttyS0", "9600 8N1");
    state::TextTable labels{};
    std::string index = archive::IndexHeader(kSamples, "");
    std::string records;
    for (long long n = 1; n <= kSamples; ++n) {
      const std::string capture = CaptureOf(n);
      const state::RawRecord raw = ValuesOf(capture);
      const state::Tube& tube = *state::FindTube(raw[4]);
      const pipeline::SampleAnalysis sample = pipeline::AnalyseSample(raw, tube, labels);
      state::SampleInfo s;
      s.Operator = "BENCH TECH";
      s.RequestedBy = "CORE CURATOR";
      s.CruiseId = "CR-" + std::to_string(n % 50);
      s.ProjectId = "SHELF MUD";
      s.SampleId = "CORE " + std::to_string(n);
      s.LabLetters = n % 3 ? "AB" : "CD";
      s.LabDigits = std::to_string(1 + n % 999);
      s.TubeDia = tube.Diameter;
      const state::DateStamp d{"14", "05", "09", static_cast<float>(1 + n % 12), "07", "2001"};
      index += archive::IndexEntry(s);
      records += archive::SampleRecord(s, d, sample.Sizes.TaResTable);
      const std::string lab = s.LabLetters + s.LabDigits;
      const rawstore::Kept kept = store.Keep(capture, com1);
      log.Append(eventlog::RecordReceived(com1, kept.Digest, capture.size()));
      store.TieToArchive(kept, n, lab);
      log.Append(eventlog::SampleSaved(n, lab, kept.Digest));
    }
    Write("MS_LABEL.DAT", demo::LabelFile());
    Write("CLTR.NDX", index);
    Write("CLTR.DAT", records);
  }
  const std::string& Folder() const { return folder_; }

 private:
  void Write(const std::string& name, const std::string& bytes) const {
    std::FILE* f = std::fopen((folder_ + "/" + name).c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  const bench::ScratchFolder scratch_{"bench_tools"};
  // GRANULOG_BENCH_ARCHIVE=DIR makes the archive in DIR and keeps it there,
  // to run the tools on it by hand.
  const char* const kept_ = std::getenv("GRANULOG_BENCH_ARCHIVE");
  const std::string folder_ = kept_ ? MadeFolder(kept_) : scratch_.Path();
  static std::string MadeFolder(const std::string& path) {
    std::filesystem::create_directories(path);
    return path;
  }
};

const FullArchive& Archive() {
  static const FullArchive archive;
  return archive;
}

// 10,000 distinct capture files of both tubes, on a memory file system
// where there is one, for the batch analysis.
class CaptureFiles {
 public:
  static constexpr int kFiles = 10000;
  CaptureFiles() {
    std::FILE* labels = std::fopen((folder_ + "/MS_LABEL.DAT").c_str(), "wb");
    const std::string label_text = demo::LabelFile();
    std::fwrite(label_text.data(), 1, label_text.size(), labels);
    std::fclose(labels);
    for (int n = 0; n < kFiles; ++n) {
      // The 200 micron tube only: analyse takes one tube for the batch.
      demo::Tube t = demo::Tube200();
      t.median *= 0.7 + 0.6 * (n % 97) / 97.0;
      t.spread *= 0.8 + 0.4 * (n % 31) / 31.0;
      t.seed = static_cast<std::uint32_t>(50000 + n);
      const std::string bytes = demo::Capture(t);
      char name[32];
      std::snprintf(name, sizeof name, "c%05d.DAT", n);
      names_.push_back(name);
      std::FILE* f = std::fopen((folder_ + "/" + name).c_str(), "wb");
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
  }
  const std::string& Folder() const { return folder_; }
  const std::vector<std::string>& Names() const { return names_; }

 private:
  static std::string Where() { return std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : ""; }
  const bench::ScratchFolder scratch_{"bench_captures", Where()};
  const std::string folder_ = scratch_.Path();
  std::vector<std::string> names_;
};

const CaptureFiles& Captures() {
  static const CaptureFiles files;
  return files;
}

struct Run {
  double Seconds = 0;
  long PeakKiB = 0;
  int Status = -1;
};

// One run of the program in the archive folder, its output to /dev/null.
Run RunProgram(const std::vector<std::string>& args, const std::string& folder) {
  std::vector<char*> argv;
  std::string program = GRANULOG_PROGRAM;
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  Run run;
  int status = 0;
  struct rusage usage {};
  ::wait4(pid, &status, 0, &usage);
  run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.PeakKiB = usage.ru_maxrss;
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

void Tool(benchmark::State& st, std::vector<std::string> args, bool fresh_database = false,
          const std::string& folder = Archive().Folder()) {
  const std::string db = folder + "/bench.db";
  long peak = 0;
  for (auto _ : st) {
    if (fresh_database) std::filesystem::remove(db);
    const Run run = RunProgram(args, folder);
    if (run.Status != 0) {
      st.SkipWithError(("exit status " + std::to_string(run.Status)).c_str());
      break;
    }
    st.SetIterationTime(run.Seconds);
    peak = std::max(peak, run.PeakKiB);
  }
  st.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
}

void BM_ListStats(benchmark::State& st) { Tool(st, {"list", "--stats"}); }
void BM_ExportCsv(benchmark::State& st) { Tool(st, {"export", "--format", "csv"}); }
void BM_ExportJson(benchmark::State& st) { Tool(st, {"export", "--format", "json"}); }
void BM_ExportSqliteNew(benchmark::State& st) {
  Tool(st, {"export", "--format", "sqlite", "-o", "bench.db"}, true);
}
void BM_ExportSqliteAgain(benchmark::State& st) {
  Tool(st, {"export", "--format", "sqlite", "-o", "bench.db"});
}
void BM_RederiveAll(benchmark::State& st) { Tool(st, {"rederive", "all"}); }
// Argument: the threads (0: analyse's default, one per core).
void BM_AnalyseBatch(benchmark::State& st) {
  std::vector<std::string> args = {"analyse", "--tube", "200"};
  if (st.range(0) > 0) args.insert(args.end(), {"-j", std::to_string(st.range(0))});
  for (const std::string& name : Captures().Names()) args.push_back(name);
  Tool(st, args, false, Captures().Folder());
  st.SetLabel(std::to_string(CaptureFiles::kFiles) + " files");
}

BENCHMARK(BM_ListStats)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ExportCsv)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ExportJson)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ExportSqliteNew)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportSqliteAgain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RederiveAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AnalyseBatch)
    ->ArgName("threads")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
