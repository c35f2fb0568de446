/*
 * Runs one record through header decoding, the tube check and the size analysis, and gathers the
 * outcome in a SampleAnalysis. Keep then copies that outcome into a run's shared tables.
 */
#include "pipeline/pipeline.h"

#include "rawdata/header.h"

namespace pipeline {

namespace {

// A decoded number text without its sign blank.
std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

}  // namespace

std::string SampleAnalysis::Failure() const {
  // Tested first, because after a mismatch the size analysis never ran and Sizes holds only its
  // defaults.
  if (!TubeMatches) {
    return "Orifice diameter reported by Multisizer (" + std::string(Trimmed(MsHdr[2])) +
           ") does not match diameter entered (" + std::string(Tube ? Tube->Name : "") + ")";
  }
  if (Sizes.ApertureError) {
    return "Aperature Diameter Error in MakeTaData (" + std::string(Trimmed(MsHdr[2])) + ")";
  }
  return std::string(analysis::AbandonMessage(Sizes.Cause));
}

const state::TextTable& SampleAnalysis::MsLabel() const {
  // One lasting empty table, so that a reference can be returned when there are no labels.
  static const state::TextTable kNone{};
  return Labels ? *Labels : kNone;
}

SampleAnalysis AnalyseSample(const state::RawRecord& MsRaw, const state::Tube& tube,
                             const state::TextTable& MsLabel) {
  return AnalyseSample(MsRaw, tube, SharedLabels(MsLabel));
}

SampleAnalysis AnalyseSample(const state::RawRecord& MsRaw, const state::Tube& tube,
                             const SharedLabels& MsLabel) {
  SampleAnalysis s;
  // Only the address is kept, so the tube must outlive the result.
  s.Tube = &tube;
  s.Labels = MsLabel.Shared();
  // Decoded before the tube check because Failure quotes entry 2 on a mismatch, and the size
  // analysis takes the header as input.
  rawdata::DecodeHeader(MsRaw, s.MsHdr);
  s.TubeMatches = rawdata::ApertureMatches(tube.Diameter, MsRaw);
  if (s.TubeMatches) analysis::AnalyseSizes(MsRaw, s.MsHdr, tube, s.Sizes);
  return s;
}

void Keep(const SampleAnalysis& sample, state::RunState& run) {
  run.MsLabel = sample.MsLabel();
  run.MsHdr = sample.MsHdr;
  analysis::KeepSizes(sample.Sizes, run);
}

}  // namespace pipeline
