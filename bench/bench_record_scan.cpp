// Scanning one raw data record as the instrument sends it: 78 header values
// and 260 counts, one value per line; from a character source (the readers'
// road) and from memory.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "rawdata/record_scan.h"
#include "state/run_state.h"

namespace {

class StringSource : public rawdata::CharSource {
 public:
  explicit StringSource(const std::string& bytes) : bytes_(bytes) {}
  int Take() override { return static_cast<unsigned char>(bytes_[pos_++]); }
  bool AtEnd() override {
    if (pos_ < bytes_.size() && bytes_[pos_] == state::kCtrlZ) {
      ++pos_;
      ended_ = true;
    }
    return ended_ || pos_ >= bytes_.size();
  }

 private:
  const std::string& bytes_;
  std::size_t pos_ = 0;
  bool ended_ = false;
};

// The record after its start character, as sent on PRINT.
std::string RealisticRecord() {
  const char* header[] = {"11",  "3", "98",    "200", "1", "0",  "1",     "0",   "0",  "1",
                          "0",   "0", "2.436", "1.5", "3", "1",  "0",     "1",   "0",  "0",
                          "1.6", "0", "0",     "0",   "1", "0",  "0",     "1",   "0",  "0",
                          "0",   "1", "0",     "0",   "0", "60", "50000", "2.5", "-1", "0",
                          "0",   "0", "0",     "1",   "1", "0",  "0",     "1",   "0",  "1"};
  std::string s;
  // Appended piece by piece: g++ 12 warns (falsely) about " " + std::string.
  auto field = [&s](const std::string& v) { s.append(" ").append(v).append("\r\n"); };
  for (const char* v : header) field(v);
  for (int i = 51; i <= 78; ++i) field(std::to_string(i * 1.25));
  for (int c = 1; c <= 256; ++c) {
    const double x = (c - 90) / 40.0;
    field(std::to_string(std::lround(3000 * std::exp(-x * x))));
  }
  s += " 0\r\n 12\r\n 3\r\n 1\r\n\x1a";
  return s;
}

void BM_ScanRecord(benchmark::State& state) {
  const std::string record = RealisticRecord();
  state::RawRecord raw{};
  for (auto _ : state) {
    StringSource source(record);
    const rawdata::ScanResult result = rawdata::ScanRecord(source, raw);
    benchmark::DoNotOptimize(result);
    benchmark::ClobberMemory();
    if (result.Values != state::kRecordValues) state.SkipWithError("record incomplete");
  }
  state.SetItemsProcessed(state.iterations());  // records
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(record.size()));
}
BENCHMARK(BM_ScanRecord);

// The same record already in memory, as a whole-record analysis has it.
void BM_ScanRecordInMemory(benchmark::State& state) {
  const std::string record = RealisticRecord();
  state::RawRecord raw{};
  for (auto _ : state) {
    const rawdata::ScanResult result = rawdata::ScanRecord(std::string_view(record), raw);
    benchmark::DoNotOptimize(result);
    benchmark::ClobberMemory();
    if (result.Values != state::kRecordValues) state.SkipWithError("record incomplete");
  }
  state.SetItemsProcessed(state.iterations());  // records
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(record.size()));
}
BENCHMARK(BM_ScanRecordInMemory);

}  // namespace
