// One record's whole analysis as a value: from the 338 values of a raw data
// record, the tube entered and the header labels, everything a sample
// produces. No console, no file, no clock: the bench program and every tool
// compute a sample here, so their figures cannot drift apart.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "analysis/size_analysis.h"
#include "state/run_state.h"

namespace pipeline {

// Header labels as the samples of a batch share them: one table read once,
// not a copy for each sample.
class SharedLabels {
 public:
  explicit SharedLabels(state::TextTable MsLabel)
      : table_(std::make_shared<const state::TextTable>(std::move(MsLabel))) {}
  const state::TextTable& Table() const { return *table_; }
  const std::shared_ptr<const state::TextTable>& Shared() const { return table_; }

 private:
  std::shared_ptr<const state::TextTable> table_;
};

// What one record gives.
struct SampleAnalysis {
  const state::Tube* Tube = nullptr;  // the tube entered
  // The labels it was given, shared by the samples of a batch rather than
  // copied for each; none (empty labels) before the analysis.
  std::shared_ptr<const state::TextTable> Labels;
  state::TextTable MsHdr{};  // the decoded settings, entries 1..48
  // The aperture check: the instrument reports the tube's diameter. When it
  // does not, nothing after the header is computed.
  bool TubeMatches = false;
  analysis::SizeResult Sizes;  // margins, volumes, TA II classes and results

  // A result to show and save: the tube matches and the analysis is done.
  bool Analysed() const { return TubeMatches && Sizes.Done(); }
  // Why the record has no result, in one line; empty when it has one.
  std::string Failure() const;
  // The labels, entries 1..48 (all empty when there are none).
  const state::TextTable& MsLabel() const;
};

// Decodes the header, checks the tube against the reported orifice
// diameter and, when it matches, runs the size analysis over the tube's
// classes. MsRaw must hold a record (positions 1..338). Cannot fail: a
// record without a result says why in its SampleAnalysis.
SampleAnalysis AnalyseSample(const state::RawRecord& MsRaw, const state::Tube& tube,
                             const state::TextTable& MsLabel);
// The same with labels already shared (a batch analyses many records with
// one label file).
SampleAnalysis AnalyseSample(const state::RawRecord& MsRaw, const state::Tube& tube,
                             const SharedLabels& MsLabel);

// Copies what the run's shared tables hold of a sample: MsLabel, MsHdr and
// the size analysis' tables (MsSize, MsDiffVol, the TA arrays, TaResTable,
// TotPop).
void Keep(const SampleAnalysis& sample, state::RunState& run);

}  // namespace pipeline
