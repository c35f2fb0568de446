// One capture file through the pipeline, without the dialogue: its bytes
// scanned into a record, analysed for the tube given, and the outcome for
// the tools to print.
#pragma once

#include <string>
#include <string_view>

#include "pipeline/pipeline.h"
#include "state/run_state.h"

namespace batch {

// A capture's bytes as a record: the start character (STX) first, then the
// values as the instrument sends them, up to a CTRL-Z or the end. Positions
// a short record does not reach hold 0.
struct CaptureRecord {
  state::RawRecord MsRaw{};
  int Values = 0;       // values found, 0..338
  std::string Problem;  // why there is no record; empty when there is one
};
CaptureRecord ReadCapture(std::string_view bytes);

// One file's outcome.
struct FileResult {
  std::string Name;                 // as given on the command line
  std::string Warning;              // a record used despite a fault (a short record)
  std::string Failure;              // why the file has no result; empty when it has one
  pipeline::SampleAnalysis Sample;  // valid when the record was read
  const state::Tube* Tube = nullptr;

  bool Analysed() const { return Failure.empty(); }
};

// Reads, scans and analyses one capture's bytes for the tube given.
FileResult AnalyseCapture(std::string name, std::string_view bytes, const state::Tube& tube,
                          const state::TextTable& MsLabel);

// Analyses a record already read (ReadCapture), as AnalyseCapture does: for
// a tool that changes the record's values before the analysis.
FileResult AnalyseRecord(std::string name, const CaptureRecord& record, const state::Tube& tube,
                         const state::TextTable& MsLabel);

// The same two with the labels shared, for a batch of files with one label
// file: no copy of the labels per file.
FileResult AnalyseCapture(std::string name, std::string_view bytes, const state::Tube& tube,
                          const pipeline::SharedLabels& MsLabel);
FileResult AnalyseRecord(std::string name, const CaptureRecord& record, const state::Tube& tube,
                         const pipeline::SharedLabels& MsLabel);

// The run's tables as the results screen and page read them for an
// analysed file (the tube's class range and the result table); the
// description and the stamp are left as a new run has them.
state::RunState ShownRun(const FileResult& file);

// The rows the bench program's screen shows for the record: the summary of
// the size analysis, then the result block; blanks at the ends of rows
// taken off. Only for an analysed file.
std::string SummaryText(const FileResult& file);
std::string ResultBlockText(const FileResult& file);

}  // namespace batch
