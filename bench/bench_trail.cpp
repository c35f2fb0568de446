// What keeping a record and logging an event cost a sample: CPU time per
// call on real files, without and with the syncs (the syncs' wait for the
// disk is not CPU time; the columns to read are CPU).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "eventlog/event_log.h"
#include "eventlog/events.h"
#include "rawstore/raw_store.h"
#include "trail/disk.h"

namespace {

// A record as the instrument sends it: the start character, 338 values.
std::string Record() {
  std::string r = "\x02";
  for (int i = 1; i <= 338; ++i) r += std::to_string(i * 7919 % 100000) + (i % 10 ? ";" : "\r\n");
  return r;
}

// A scratch folder, removed afterwards.
class Scratch {
 public:
  Scratch() {
    char name[] = "/tmp/granulog-bench-XXXXXX";
    path_ = ::mkdtemp(name) ? name : "/tmp";
  }
  ~Scratch() { std::filesystem::remove_all(path_); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

const trail::RecordSource kCom1 = trail::SerialSource("COM1", "/dev/ttyS0", "9600 8N1");

// A new record each time (its digest differs), so every keep writes a file.
void KeepRecord(benchmark::State& state) {
  Scratch scratch;
  trail::PosixDisk disk(state.range(0) != 0);
  rawstore::RawStore store(disk, scratch.Path(), true);
  std::string record = Record();
  long n = 0;
  for (auto _ : state) {
    const std::string stamp = std::to_string(++n);
    record.replace(1, stamp.size(), stamp);
    const rawstore::Kept kept = store.Keep(record, kCom1);
    if (kept.Failure) state.SkipWithError(kept.Failure->c_str());
  }
}
BENCHMARK(KeepRecord)->ArgName("sync")->Arg(0)->Arg(1)->Iterations(2000);

void AppendLogLine(benchmark::State& state) {
  Scratch scratch;
  trail::PosixDisk disk(state.range(0) != 0);
  eventlog::EventLog log(disk, scratch.Path());
  const eventlog::Event saved = eventlog::SampleSaved(12, "AB123", std::string(64, 'a'));
  for (auto _ : state)
    if (auto failure = log.Append(saved)) state.SkipWithError(failure->c_str());
}
BENCHMARK(AppendLogLine)->ArgName("sync")->Arg(0)->Arg(1)->Iterations(5000);

// All that a saved sample adds: keep, tie, and its three log lines.
void OneSample(benchmark::State& state) {
  Scratch scratch;
  trail::PosixDisk disk(state.range(0) != 0);
  rawstore::RawStore store(disk, scratch.Path(), true);
  eventlog::EventLog log(disk, scratch.Path());
  std::string record = Record();
  long n = 0;
  for (auto _ : state) {
    const std::string stamp = std::to_string(++n);
    record.replace(1, stamp.size(), stamp);
    const rawstore::Kept kept = store.Keep(record, kCom1);
    log.Append(eventlog::RecordReceived(kCom1, kept.Digest, record.size()));
    store.TieToArchive(kept, n, "AB123");
    log.Append(eventlog::SampleSaved(n, "AB123", kept.Digest));
    log.Append(eventlog::RunEnded(0, "quit"));
  }
}
BENCHMARK(OneSample)->ArgName("sync")->Arg(0)->Arg(1)->Iterations(1000);

}  // namespace
