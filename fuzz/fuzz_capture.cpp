// Arbitrary bytes as the capture file MSII.DAT, through the whole road of a
// sample that needs no operator: the capture-file reader, record scanning,
// header decoding, the size analysis arithmetic, MakeTaData and the result
// preparation for both tubes, the result block and the archive records.
//
// Invariants: no crash; the reader's record is the one the record rules
// give (worked out independently here: first byte STX, fields between
// ";", CR and LF up to CTRL-Z or the end, 338 at most, refused beyond
// single precision, for a negative count, beyond 64 characters a field or
// 65536 a record), by the character road and the in-memory road alike; no NaN or infinity
// in any figure that reaches a screen, the printer or the archive; every
// archive record 254 bytes and every index record 9; whenever the analysis
// is not abandoned, TaResVol over the reported classes sums to 100 within
// single-precision rounding.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "acquisition/acquire.h"
#include "analysis/size_analysis.h"
#include "archive/writer.h"
#include "fuzzing/check.h"
#include "rawdata/header.h"
#include "rawdata/record_scan.h"
#include "results/results.h"
#include "resulttext/result_text.h"
#include "runcontrol/run_control.h"
#include "screens/size_analysis.h"
#include "support/fakes.h"
#include "support/memory_folder.h"
#include "text/text_rules.h"

namespace {

using fuzzing::Check;

bool HasNoNumberFault(std::string_view text) {
  return text.find("NAN") == std::string_view::npos && text.find("INF") == std::string_view::npos;
}

template <typename Table>
bool AllFinite(const Table& table) {
  for (float x : table) {
    if (!std::isfinite(x)) return false;
  }
  return true;
}

// The record the capture-file rules give, or nullopt for an illegal start.
struct Expected {
  std::vector<float> values;  // values 1..n
  bool refused = false;       // a value out of range, a negative count, a bound passed
};

std::optional<Expected> RecordRules(std::string_view bytes) {
  if (bytes.empty() || bytes[0] != '\x02') return std::nullopt;
  std::string_view data = bytes.substr(1);
  data = data.substr(0, data.find('\x1a'));  // CTRL-Z ends the input
  Expected e;
  std::string field;
  std::size_t taken = 0;
  // False once the scan is over.
  auto take = [&] {
    if (field.empty()) return true;
    const double v = text::TextToNumber(field);
    // Below the halfway point above the largest float, the nearest float
    // is finite.
    const bool in_range = std::fabs(v) < 0x1.ffffffp127;
    const float f = !in_range                       ? 0.0f
                    : std::fabs(v) > 0x1.fffffep127 ? (v < 0 ? -0x1.fffffep127f : 0x1.fffffep127f)
                                                    : static_cast<float>(v);
    const std::size_t n = e.values.size() + 1;
    e.refused = e.refused || !in_range || (n >= 79 && n <= 334 && f < 0);
    e.values.push_back(f);
    field.clear();
    return e.values.size() < state::kRecordValues;
  };
  for (char c : data) {
    if (++taken > 65536) {
      e.refused = true;
      return e;
    }
    if (c == ';' || c == '\r' || c == '\n') {
      if (!take()) return e;
    } else if (field.size() == 64) {
      e.refused = true;
      return e;
    } else {
      field.push_back(c);
    }
  }
  take();
  return e;
}

// The record scanner over the bytes after the start character.
class ByteSource : public rawdata::CharSource {
 public:
  explicit ByteSource(std::string_view bytes) : bytes_(bytes) {}
  int Take() override {
    Check(!ended_ && pos_ < bytes_.size(), "Take() at the end of input");
    return static_cast<unsigned char>(bytes_[pos_++]);
  }
  bool AtEnd() override {
    if (!ended_ && pos_ < bytes_.size() && bytes_[pos_] == state::kCtrlZ) {
      ++pos_;
      ended_ = true;
    }
    return ended_ || pos_ >= bytes_.size();
  }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
  bool ended_ = false;
};

void CheckSum100(const state::ClassTable& vol, int first, int last, std::string_view tube) {
  // Each renormalised share is rounded once and the sum S they were divided
  // by carries the rounding of its terms: the bound grows with the terms'
  // magnitudes (which only exceed 100 when some shares are negative).
  long double sum = 0;
  long double magnitude = 0;
  for (int i = first; i <= last; ++i) {
    sum += vol[i];
    magnitude += std::fabs(static_cast<long double>(vol[i]));
  }
  const long double bound = magnitude * (last - first + 2) * 0x1p-23L;
  Check(std::fabs(sum - 100.0L) <= bound, "TaResVol does not sum to 100", tube);
}

// The archive texts of the sample: lengths and no number faults.
void CheckArchive(const state::RunState& run, std::string_view operator_name) {
  state::SampleInfo sample = run.Sample;
  sample.Operator = std::string(operator_name);
  const std::string record = archive::SampleRecord(sample, run.Stamp, run.TaResTable);
  Check(record.size() == archive::SampleRecordLayout::Length, "archive record not 254 bytes");
  // The figures: tube diameter (offset 11) and the 16 class entries (110).
  Check(HasNoNumberFault(record.substr(11, 3)) && HasNoNumberFault(record.substr(110)),
        "archive record with NaN or infinity", record);
  Check(archive::IndexEntry(sample).size() == archive::IndexEntryLayout::Length,
        "index entry length");
}

void ResultsFor(const state::Tube& tube, const state::RunState& analysed, std::string_view bytes) {
  support::TestConsole t;
  state::RunState run = analysed;
  run.Sample.TubeDia = tube.Diameter;
  runcontrol::SetTaRange(t.con, run.Sample);

  const analysis::AbandonCause made =
      analysis::MakeTaData(tube, run.MsRaw, run.MsSize, run.TaCount, run.TaVolPct);
  if (made != analysis::AbandonCause::None) return;
  Check(AllFinite(run.TaCount) && AllFinite(run.TaVolPct), "TA classes not finite");
  screens::ShowTaTable(t.con.Out(), tube, run.TaCount, run.TaVolPct);

  const analysis::AbandonCause prepared =
      analysis::PrepareResults(run.TaCount, run.TaVolPct, run.Sample.TaFirstChan,
                               run.Sample.TaLastChan, run.TaResVol, run.TaResPop);
  if (prepared != analysis::AbandonCause::None) return;
  Check(AllFinite(run.TaResVol) && AllFinite(run.TaResPop), "results not finite");
  const int first = static_cast<int>(run.Sample.TaFirstChan);
  const int last = static_cast<int>(run.Sample.TaLastChan);
  CheckSum100(run.TaResVol, first, last, tube.Name);

  run.Options.PrintedOutput = true;
  analysis::MakeResultTable(tube, run.TaResVol, run.TaResPop, run.TaResTable, run.TotPop);
  results::ShowResults(t.con, run);
  Check(std::isfinite(run.TotPop), "TotPop not finite");
  for (const state::ResultRow& row : run.TaResTable) {
    Check(std::isfinite(row.LowerBound) && std::isfinite(row.VolumePct), "result row not finite");
  }
  Check(HasNoNumberFault(t.printer.Bytes()), "printed result block", t.printer.Bytes());
  CheckArchive(run, bytes.substr(0, 24));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  support::MemoryFolder folder;
  folder.files["MSII.DAT"] = std::string(bytes);

  // The previous sample's record stands in MsRaw: a short record keeps it.
  state::RunState run;
  for (std::size_t i = 1; i <= state::kRecordValues; ++i) run.MsRaw[i] = 7.0f;
  support::TestConsole t;
  t.keys.Type("x");  // for the warning of a short record
  acquisition::ReadCaptureFile(t.con, folder, "MSII.DAT", run.MsRaw);

  const std::optional<Expected> expected = RecordRules(bytes);
  if (!expected || expected->refused) {
    Check(run.MsRaw[1] == state::RawMissing, "a record that must be refused was taken");
    return 0;
  }
  state::RawRecord scanned{};
  for (std::size_t i = 1; i <= state::kRecordValues; ++i) scanned[i] = 7.0f;
  ByteSource source(bytes.substr(1));
  rawdata::ScanResult scan;
  if (!source.AtEnd()) scan = rawdata::ScanRecord(source, scanned);
  Check(scan.Refused == rawdata::Refusal::None &&
            scan.Values == static_cast<int>(expected->values.size()),
        "ScanRecord's count of values");
  // The in-memory road gives the same record.
  state::RawRecord in_memory{};
  for (std::size_t i = 1; i <= state::kRecordValues; ++i) in_memory[i] = 7.0f;
  const rawdata::ScanResult memory_scan = rawdata::ScanRecord(bytes.substr(1), in_memory);
  Check(memory_scan.Values == scan.Values && memory_scan.Refused == scan.Refused,
        "in-memory scan's count of values");
  Check(std::memcmp(&in_memory, &scanned, sizeof in_memory) == 0, "in-memory scan's values");
  for (std::size_t i = 1; i <= 500; ++i) {
    const float want = i <= expected->values.size() ? expected->values[i - 1]
                                                    : (i <= state::kRecordValues ? 7.0f : 0.0f);
    Check(std::memcmp(&scanned[i], &want, sizeof want) == 0, "scanned value");
    Check(std::memcmp(&run.MsRaw[i], &want, sizeof want) == 0, "capture file value");
  }

  rawdata::DecodeHeader(run.MsRaw, run.MsHdr);
  for (int k = 1; k <= 48; ++k) Check(HasNoNumberFault(run.MsHdr[k]), "header text", run.MsHdr[k]);

  const analysis::HeaderSettings settings = analysis::SizeMargins(run.MsHdr, run.MsSize);
  analysis::AbandonCause cause = analysis::CheckSettings(settings);
  if (cause == analysis::AbandonCause::None) cause = analysis::CheckMargins(run.MsSize);
  if (cause != analysis::AbandonCause::None) return 0;
  Check(AllFinite(run.MsSize), "margins not finite");

  const analysis::Totals totals = analysis::CountVolume(run.MsRaw, run.MsSize, run.MsDiffVol);
  if (totals.Cause != analysis::AbandonCause::None) return 0;
  Check(std::isfinite(totals.TotCount) && std::isfinite(totals.TotVol) && AllFinite(run.MsDiffVol),
        "totals or MsDiffVol not finite");
  resulttext::WriteSummary(t.con.Out(), settings, totals);
  Check(HasNoNumberFault(t.Rows(1, 25)), "summary screen", t.Rows(1, 25));

  for (const state::Tube& tube : state::Tubes) ResultsFor(tube, run, bytes);
  return 0;
}
