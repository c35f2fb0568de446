// The per-sample loop: description, confirmation, acquisition, header
// review, analysis, results, and on to the next sample.
#include "acquisition/acquire.h"
#include "analysis/size_analysis.h"
#include "pipeline/pipeline.h"
#include "rawdata/header_review.h"
#include "results/results.h"
#include "runcontrol/run_control.h"

namespace runcontrol {
namespace {

enum class Stage {
  SampleStart,
  Description,
  Confirmation,
  Acquisition,
  Review,
  Analysis,
  Results,
  NextSample,
};

// Runs one stage and names the next. The sample's analysis is computed
// once, when its record is reviewed; the later stages show it.
Stage Step(Stage stage, RunPorts& p, state::RunState& run, pipeline::SampleAnalysis& sample) {
  console::Output& out = p.con.Out();
  switch (stage) {
    case Stage::SampleStart:
      run.EntryPass = 0;
      run.Sample.SampleId = "PLEASE ENTER";
      // Once per sample: going back to correct the description keeps it.
      results::TakeDateStamp(p.clock, run.Stamp);
      out.LineEnd();
      out.Line("Enter 'Q' to Quit");
      return Stage::Description;

    case Stage::Description:
      DescribeSample(p.con, run);
      if (run.EntryPass != 0) return Stage::Confirmation;
      run.EntryPass = 1;
      p.con.ClearScreen();
      out.Line("PLEASE VERIFY THE DATA");
      out.LineEnd();
      return Stage::Description;

    case Stage::Confirmation:
      return ConfirmEntries(p.con, run) ? Stage::Acquisition : Stage::Description;

    case Stage::Acquisition:
      // ESC during the instrument wait: the description is checked again.
      if (acquisition::AcquireRecord(p.con, p.serial, p.files, run, [&] {
            results::PrintReportHeader(p.con, run);
          }) == acquisition::Acquired::Cancelled)
        return Stage::Description;
      return Stage::Review;

    case Stage::Review: {
      rawdata::ReadLabels(p.files, run.MsLabel);  // afresh for every sample
      // The description accepts only the table's tubes; any other diameter
      // can only be refused.
      const state::Tube* tube = state::FindTube(run.Sample.TubeDia);
      sample = pipeline::SampleAnalysis{};
      if (tube != nullptr) {
        sample = pipeline::AnalyseSample(run.MsRaw, *tube, run.MsLabel);
        pipeline::Keep(sample, run);
      }
      if (rawdata::HeaderReview(p.con, run, sample.TubeMatches) == rawdata::ReviewOutcome::Accepted)
        return Stage::Analysis;
      // The operator must type a valid tube; the pass then ends in the confirmation.
      run.EntryPass = 1;
      run.Sample.TubeDia = 0.0f;
      return Stage::Description;
    }

    case Stage::Analysis:
      return analysis::SizeAnalysis(p.con, run, sample.Sizes) == analysis::AnalysisOutcome::Done
                 ? Stage::Results
                 : Stage::NextSample;  // abandoned: nothing to show or save

    case Stage::Results:
      results::ShowResults(p.con, run);
      results::ResultsChoice(p.con, p.files, run);
      return Stage::NextSample;

    case Stage::NextSample:
      p.con.ClearScreen();
      run.Sample.LabLetters = "PLEASE ";
      run.Sample.LabDigits = "ENTER";
      return Stage::SampleStart;
  }
  return Stage::SampleStart;
}

}  // namespace

void SampleCycle(RunPorts ports, state::RunState& run) {
  pipeline::SampleAnalysis sample;
  for (Stage stage = Stage::SampleStart;;) stage = Step(stage, ports, run, sample);
}

}  // namespace runcontrol
