#include "batch/capture_analysis.h"

#include <utility>

#include "analysis/screens.h"
#include "batch/text_output.h"
#include "rawdata/record_scan.h"
#include "results/results.h"

namespace batch {

namespace {

// The characters after the start character; the end comes at the physical
// end or at a CTRL-Z, which is taken.
class BytesSource : public rawdata::CharSource {
 public:
  explicit BytesSource(std::string_view bytes) : bytes_(bytes) {}
  int Take() override { return static_cast<unsigned char>(bytes_[pos_++]); }
  bool AtEnd() override {
    if (pos_ < bytes_.size() && bytes_[pos_] == rawdata::kCtrlZ) pos_ = bytes_.size();
    return pos_ >= bytes_.size();
  }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

}  // namespace

state::RunState ShownRun(const FileResult& file) {
  state::RunState run;
  run.Sample.TubeDia = file.Tube->Diameter;
  run.Sample.TaTopBound = file.Tube->TaTopBound;
  run.Sample.TaFirstChan = file.Tube->TaFirstChan;
  run.Sample.TaLastChan = file.Tube->TaLastChan;
  run.Sample.TaChanOffset = file.Tube->TaChanOffset();
  run.TaResTable = file.Sample.Sizes.TaResTable;
  run.TaResPop = file.Sample.Sizes.TaResPop;
  run.TotPop = file.Sample.Sizes.TotPop;
  return run;
}

CaptureRecord ReadCapture(std::string_view bytes) {
  CaptureRecord r;
  if (bytes.empty() || bytes[0] != rawdata::kStx) {
    r.Problem = "illegal start character (the file does not begin with STX, code 2)";
    return r;
  }
  BytesSource source(bytes.substr(1));
  rawdata::ScanResult scan;
  if (!source.AtEnd()) scan = rawdata::ScanRecord(source, r.MsRaw);
  r.Values = scan.Values;
  if (scan.OverflowAt > 0) {
    r.Problem = "value " + std::to_string(scan.OverflowAt) + " is out of range";
  } else if (scan.Values == 0) {
    r.Problem = "no values after the start character";
  }
  return r;
}

FileResult AnalyseCapture(std::string name, std::string_view bytes, const state::Tube& tube,
                          const state::TextTable& MsLabel) {
  FileResult f;
  f.Name = std::move(name);
  f.Tube = &tube;
  const CaptureRecord record = ReadCapture(bytes);
  if (!record.Problem.empty()) {
    f.Failure = record.Problem;
    return f;
  }
  if (record.Values < state::kRecordValues) {
    f.Warning = "only " + std::to_string(record.Values) + " of " +
                std::to_string(state::kRecordValues) + " values; the rest read as 0";
  }
  f.Sample = pipeline::AnalyseSample(record.MsRaw, tube, MsLabel);
  if (!f.Sample.Analysed()) f.Failure = f.Sample.Failure();
  return f;
}

std::string SummaryText(const FileResult& file) {
  TextOutput out;
  analysis::ShowSummary(out, file.Sample.Sizes.Settings, file.Sample.Sizes.Volumes);
  return out.Text();
}

std::string ResultBlockText(const FileResult& file) {
  TextOutput out;
  results::WriteResults(out, nullptr, ShownRun(file));
  return out.Text();
}

}  // namespace batch
