#include "batch/capture_analysis.h"

#include <utility>

#include "batch/text_output.h"
#include "rawdata/record_scan.h"
#include "resulttext/result_text.h"

namespace batch {

// The run's tables as the results screen reads them for this sample.
state::RunState ShownRun(const FileResult& file) {
  state::RunState run;
  run.Sample.TakeTube(*file.Tube);
  run.TaResTable = file.Sample.Sizes.TaResTable;
  run.TaResPop = file.Sample.Sizes.TaResPop;
  run.TotPop = file.Sample.Sizes.TotPop;
  return run;
}

CaptureRecord ReadCapture(std::string_view bytes) {
  CaptureRecord r;
  if (bytes.empty() || bytes[0] != state::kStx) {
    r.Problem = "illegal start character (the file does not begin with STX, code 2)";
    return r;
  }
  const rawdata::ScanResult scan = rawdata::ScanRecord(bytes.substr(1), r.MsRaw);
  r.Values = scan.Values;
  if (scan.Refused != rawdata::Refusal::None) {
    r.Problem = rawdata::RefusalReason(scan);
  } else if (scan.Values == 0) {
    r.Problem = "no values after the start character";
  }
  return r;
}

FileResult AnalyseCapture(std::string name, std::string_view bytes, const state::Tube& tube,
                          const state::TextTable& MsLabel) {
  return AnalyseCapture(std::move(name), bytes, tube, pipeline::SharedLabels(MsLabel));
}

FileResult AnalyseRecord(std::string name, const CaptureRecord& record, const state::Tube& tube,
                         const state::TextTable& MsLabel) {
  return AnalyseRecord(std::move(name), record, tube, pipeline::SharedLabels(MsLabel));
}

FileResult AnalyseCapture(std::string name, std::string_view bytes, const state::Tube& tube,
                          const pipeline::SharedLabels& MsLabel) {
  return AnalyseRecord(std::move(name), ReadCapture(bytes), tube, MsLabel);
}

FileResult AnalyseRecord(std::string name, const CaptureRecord& record, const state::Tube& tube,
                         const pipeline::SharedLabels& MsLabel) {
  FileResult f;
  f.Name = std::move(name);
  f.Tube = &tube;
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
  resulttext::WriteSummary(out, file.Sample.Sizes.Settings, file.Sample.Sizes.Volumes);
  return out.Text();
}

std::string ResultBlockText(const FileResult& file) {
  TextOutput out;
  resulttext::WriteResults(out, nullptr, ShownRun(file));
  return out.Text();
}

}  // namespace batch
