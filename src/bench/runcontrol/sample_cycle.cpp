// The per-sample loop: description, confirmation, acquisition, header
// review, analysis, results, and on to the next sample.
#include "acquisition/acquire.h"
#include "archive/writer.h"
#include "pipeline/pipeline.h"
#include "results/results.h"
#include "runcontrol/run_control.h"
#include "samplesets/reference_material.h"
#include "screens/header_review.h"
#include "screens/size_analysis.h"
#include "statistics/result_table_input.h"
#include "text/cp437.h"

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
// The lab number as the archive holds it, without the blanks that fill its field.
std::string LabNumber(const state::RunState& run) {
  std::string lab = archive::LabNumberField(run.Sample);
  lab.erase(lab.find_last_not_of(' ') + 1);
  return lab;
}

// A reference material's run: its deviation from the certified size and
// the verdict, in one line; empty for any other sample.
std::string ReferenceNote(const RunPorts& p, const state::RunState& run, const state::Tube& tube) {
  if (p.references == nullptr) return {};
  const samplesets::ReferenceMaterial* m =
      samplesets::MaterialOf(*p.references, LabNumber(run), text::Cp437ToUtf8(run.Sample.SampleId));
  if (m == nullptr) return {};
  try {
    const statistics::GrainStatistics st =
        statistics::ComputeStatistics(statistics::FromResultTable(run.TaResTable, tube));
    if (const std::optional<double> um = samplesets::MeasuredUm(m->Statistic, st))
      return samplesets::RunVerdict(*m, *um);
  } catch (const statistics::DistributionError&) {
  }
  return m->Name + ": the certified size cannot be read from these classes";
}

Stage Step(Stage stage, RunPorts& p, ports::TrailPort& trail, state::RunState& run,
           pipeline::SampleAnalysis& sample) {
  text::Output& out = p.con.Out();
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
      if (acquisition::AcquireRecord(
              p.con, p.serial, p.files, run, [&] { results::PrintReportHeader(p.con, run); },
              &trail) == acquisition::Acquired::Cancelled)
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
      if (screens::HeaderReview(p.con, run, sample.TubeMatches) == screens::ReviewOutcome::Accepted)
        return Stage::Analysis;
      trail.ApertureMismatch(run.Sample.TubeDia, run.MsRaw[4]);
      // The operator must type a valid tube; the pass then ends in the confirmation.
      run.EntryPass = 1;
      run.Sample.TubeDia = 0.0f;
      return Stage::Description;
    }

    case Stage::Analysis:
      if (screens::SizeAnalysis(p.con, run, sample.Sizes) == screens::AnalysisOutcome::Done)
        return Stage::Results;
      trail.AnalysisAbandoned(sample.Failure());  // nothing to show or save
      return Stage::NextSample;

    case Stage::Results: {
      results::ShowResults(p.con, run);
      const results::Decision decision =
          results::ResultsChoice(p.con, p.files, run, [&](const archive::SaveResult& failed) {
            trail.ArchiveWriteFailed(LabNumber(run), failed.Message);
          });
      if (decision.Saved) {
        trail.SampleSaved(decision.ArchiveNumber, LabNumber(run));
      } else {
        trail.SampleDiscarded(LabNumber(run));
      }
      // Told once the trail holds it: a break during the pause loses nothing.
      results::TellDecision(p.con, decision, run.Sample,
                            decision.Saved ? ReferenceNote(p, run, *sample.Tube) : std::string());
      return Stage::NextSample;
    }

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
  ports::NoTrail none;
  ports::TrailPort& trail = ports.trail != nullptr ? *ports.trail : none;
  for (Stage stage = Stage::SampleStart;;) stage = Step(stage, ports, trail, run, sample);
}

}  // namespace runcontrol
