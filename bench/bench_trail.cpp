// What keeping a record and logging an event cost a sample: CPU time per
// call on real files, without and with the syncs (the syncs' wait for the
// disk is not CPU time; the columns to read are CPU).
#include <benchmark/benchmark.h>

#include <string>

#include "eventlog/event_log.h"
#include "eventlog/events.h"
#include "platform/platform.h"
#include "ports/files.h"
#include "rawstore/raw_store.h"
#include "scratch_folder.h"

namespace {

// Records as the instrument sends them (the start character, 338 values),
// a new one each time: its digest differs, so every keep writes a file.
class Records {
 public:
  Records() {
    for (int i = 2; i <= 338; ++i)
      values_ += (i % 10 == 1 ? "\r\n" : ";") + std::to_string(i * 7919 % 100000);
  }
  // Value 1 counts the records.
  const std::string& Next() {
    record_.assign(1, '\x02');
    record_.append(std::to_string(++count_)).append(values_);
    return record_;
  }
  long Count() const { return count_; }

 private:
  std::string values_;
  std::string record_;
  long count_ = 0;
};

// The real files, with or without their syncs.
platform::Files FilesSyncing(bool syncs) {
  return platform::Files(".", syncs ? platform::FileCalls{} : platform::WithoutSyncs());
}

const trail::RecordSource kCom1 = trail::SerialSource("COM1", "/dev/ttyS0", "9600 8N1");

void KeepRecord(benchmark::State& state) {
  const bench::ScratchFolder scratch("bench_trail");
  platform::Files disk = FilesSyncing(state.range(0) != 0);
  rawstore::RawStore store(disk, scratch.Path(), true);
  Records records;
  for (auto _ : state) {
    const rawstore::Kept kept = store.Keep(records.Next(), kCom1);
    if (kept.Failure) state.SkipWithError(kept.Failure->c_str());
  }
}
BENCHMARK(KeepRecord)->ArgName("sync")->Arg(0)->Arg(1)->Iterations(2000);

void AppendLogLine(benchmark::State& state) {
  const bench::ScratchFolder scratch("bench_trail");
  platform::Files disk = FilesSyncing(state.range(0) != 0);
  eventlog::EventLog log(disk, scratch.Path());
  const eventlog::Event saved = eventlog::SampleSaved(12, "AB123", std::string(64, 'a'));
  for (auto _ : state)
    if (auto failure = log.Append(saved)) state.SkipWithError(failure->c_str());
}
BENCHMARK(AppendLogLine)->ArgName("sync")->Arg(0)->Arg(1)->Iterations(5000);

// All that a saved sample adds: keep, tie, and three log lines.
void OneSample(benchmark::State& state) {
  const bench::ScratchFolder scratch("bench_trail");
  platform::Files disk = FilesSyncing(state.range(0) != 0);
  rawstore::RawStore store(disk, scratch.Path(), true);
  eventlog::EventLog log(disk, scratch.Path());
  Records records;
  for (auto _ : state) {
    const std::string& record = records.Next();
    const rawstore::Kept kept = store.Keep(record, kCom1);
    log.Append(eventlog::RecordReceived(kCom1, kept.Digest, record.size()));
    store.TieToArchive(kept, records.Count(), "AB123");
    log.Append(eventlog::SampleSaved(records.Count(), "AB123", kept.Digest));
    log.Append(eventlog::RunEnded(0, "quit"));
  }
}
BENCHMARK(OneSample)->ArgName("sync")->Arg(0)->Arg(1)->Iterations(1000);

}  // namespace
