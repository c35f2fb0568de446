/*
 * Recomputes saved samples with a changed size calibration and prints each beside its unchanged
 * result. AddCalibrationOptions binds the options to a CalibrationRun, CalibrationUsage must then
 * settle which kind of change was asked for and check it, and RederiveCalibration does the work.
 * For each sample it fetches the stored record, analyses it as kept and as corrected, prints the
 * comparison and logs an event. The corrected samples gather in one list, exported at the end if
 * an output was named. A sample that fails is counted and passed over, and a problem makes the
 * exit status kProblem.
 */
#include "calibration_rederive.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <vector>

#include "analysed_record.h"
#include "channel_rows.h"
#include "commands/commands.h"
#include "eventlog/event_log.h"
#include "export/sample_text.h"
#include "output_files.h"
#include "platform/platform.h"
#include "ports/files.h"
#include "sample_export.h"
#include "saved_samples.h"
#include "statistics/grain_statistics.h"
#include "trail/iso_time.h"

namespace commands {
namespace {

// The measures compared, from the distribution of the record's channels.
struct Measures {
  std::optional<double> D10, D50, D90, MeanUm, SortingPhi;
};

// Empty both when x is not among the computed percentiles and when its entry has no size.
std::optional<double> PercentileUm(const statistics::GrainStatistics& s, int x) {
  const statistics::Percentile* p = statistics::FindPercentile(s, x);
  return p ? p->Um : std::nullopt;
}

// The percentiles are filled in regardless of the graphic measures, which stay empty unless
// Computed is set. A DistributionError leaves the measures empty, so the report shows dashes and
// the sample does not fail.
Measures MeasuresOf(const PreparedSample& p) {
  Measures m;
  try {
    const statistics::GrainStatistics s = statistics::ComputeStatistics(ChannelDistribution(p));
    m.D10 = PercentileUm(s, 10);
    m.D50 = PercentileUm(s, 50);
    m.D90 = PercentileUm(s, 90);
    if (s.Graphic.Computed) {
      m.MeanUm = s.Graphic.MeanUm;
      m.SortingPhi = s.Graphic.SortingPhi;
    }
  } catch (const statistics::DistributionError&) {
    // No volume in the channels: nothing to compare.
  }
  return m;
}

std::string Fixed(const std::optional<double>& v) {
  if (!v) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", *v);
  return text;
}

std::string Difference(const std::optional<double>& was, const std::optional<double>& is) {
  if (!was || !is) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%+.3f", *is - *was);
  // A tiny negative difference such as -0.0004 rounds to "-0.000"; it is shown as "+0.000" so that
  // no visible change has one form.
  return std::string(text) == "-0.000" ? "+0.000" : text;
}

// The heading and the rows share this layout, which keeps them aligned: a label padded to 26
// characters, then three right-aligned columns of 12.
std::string Line(const std::string& what, const std::string& was, const std::string& is,
                 const std::string& diff) {
  char text[160];
  std::snprintf(text, sizeof text, "  %-26s %12s %12s %12s\n", what.c_str(), was.c_str(),
                is.c_str(), diff.c_str());
  return text;
}

// The analysis of a record for the archived tube.
std::optional<PreparedSample> Analysed(const std::string& name, const batch::CaptureRecord& record,
                                       const state::Tube& tube, const state::TextTable& MsLabel,
                                       std::string& failure) {
  // failure is written only when nothing is returned, so one string can serve both of Compare's
  // calls.
  PreparedSample p;
  p.Record = record;
  p.Result = batch::AnalyseRecord(name, record, tube, MsLabel);
  if (!p.Result.Analysed()) {
    failure = p.Result.Failure;
    return std::nullopt;
  }
  return p;
}

struct Compared {
  std::string Report;
  exporter::ArchivedSample Corrected;
};

// When a step fails, the reason is printed as a "problem:" line on standard output and nothing is
// returned; the caller counts it.
std::optional<Compared> Compare(const CalibrationRun& run, const SavedSample& s,
                                const state::TextTable& MsLabel, const std::string& marked) {
  const std::string name = SampleName(s.Archived);
  auto problem = [&name](const std::string& what) {
    std::printf("problem: %s: %s\n", name.c_str(), what.c_str());
    return std::nullopt;
  };
  std::string missing;
  const std::optional<std::string> bytes = RecordTheAnalysisUsed(run.Folder, s, missing);
  if (!bytes) return problem(missing);
  const state::Tube* tube =
      s.Archived.TubeDia ? state::FindTube(static_cast<float>(*s.Archived.TubeDia)) : nullptr;
  if (tube == nullptr)
    return problem("the archived tube '" + s.Archived.TubeText + "' is none of " +
                   state::TubeChoices());
  const batch::CaptureRecord record = batch::ReadCapture(*bytes);
  if (!record.Problem.empty()) return problem(record.Problem);
  batch::CaptureRecord corrected_record = record;
  try {
    // Only MsRaw changes in the copy; the record as kept is still needed for the unchanged
    // analysis below.
    corrected_record.MsRaw = fullrecord::CorrectedRecord(record.MsRaw, run.Change);
  } catch (const std::invalid_argument& e) {
    return problem(e.what());
  }
  std::string failure;
  // The unchanged record is analysed anew with the same tube and labels, so the measures of both
  // sides come from the same computation and differ by the calibration alone.
  const std::optional<PreparedSample> was = Analysed(name, record, *tube, MsLabel, failure);
  if (!was) return problem("its raw record gives no result: " + failure);
  const std::optional<PreparedSample> is =
      Analysed(name, corrected_record, *tube, MsLabel, failure);
  if (!is)
    return problem("with " + fullrecord::ChangeText(run.Change) +
                   " it gives no result: " + failure);

  Compared c;
  c.Corrected = RecomputedSample(s.Archived, is->Result, marked);
  const analysis::HeaderSettings& ws = was->Result.Sample.Sizes.Settings;
  const analysis::HeaderSettings& cs = is->Result.Sample.Sizes.Settings;
  std::string& r = c.Report;
  r = name + ": " + fullrecord::ChangeText(run.Change) + ", Kc " + batch::ShortestText(ws.Kc) +
      " -> " + batch::ShortestText(cs.Kc) + " (record sha256 " + s.Stored->Digest + ")\n";
  r += Line("", "archived", "corrected", "difference");
  // The "archived" column of these five rows is recomputed from the unchanged record; the class
  // rows further down take the archived texts and values themselves.
  const Measures a = MeasuresOf(*was), b = MeasuresOf(*is);
  const std::pair<const char*, std::optional<double> Measures::*> rows[] = {
      {"D10 um", &Measures::D10},
      {"D50 um", &Measures::D50},
      {"D90 um", &Measures::D90},
      {"mean um (Folk-Ward)", &Measures::MeanUm},
      {"sorting phi (Folk-Ward)", &Measures::SortingPhi},
  };
  for (const auto& [what, field] : rows)
    r += Line(what, Fixed(a.*field), Fixed(b.*field), Difference(a.*field, b.*field));
  const archive::SampleValues& now = c.Corrected.Sample;
  // Stops at the shorter of the two, so that now.Classes is not read past its end.
  for (std::size_t k = 0; k < s.Archived.ReportedClasses && k < now.Classes.size(); ++k) {
    const archive::ClassValues& ac = s.Archived.Classes[k];
    const archive::ClassValues& cc = now.Classes[k];
    // ClassNumber is given a position counted from 1, while k counts from 0; a class without a
    // number shows as "?".
    const std::optional<int> number = exporter::ClassNumber(s.Archived, k + 1);
    const std::string what = "class " + (number ? std::to_string(*number) : std::string("?")) +
                             " (" + ac.Boundary.Text + " um) vol %";
    r += Line(what, ac.Percent.Text, cc.Percent.Text,
              Difference(ac.Percent.Value, cc.Percent.Value));
  }
  return c;
}

}  // namespace

void AddCalibrationOptions(CLI::App& app, CalibrationRun& run) {
  // Both options store into the same Change.Value, which is why they exclude each other; the value
  // alone does not tell which was given, so CalibrationUsage sets By.
  auto* factor = app.add_option("--kd-factor", run.Change.Value,
                                "recompute with the calibration constant multiplied by F (sizes "
                                "scale with it); the archive is not changed");
  auto* constant =
      app.add_option("--kd", run.Change.Value, "recompute with the calibration constant K instead");
  factor->excludes(constant);
  app.add_option("-o,--output", run.Output,
                 "with --kd-factor or --kd: write the corrected results as an export to FILE");
  AddFormatOption(app, run.Format, {OutputFormat::Csv, OutputFormat::Json, OutputFormat::Sqlite},
                  "the export's format: csv (default), json or sqlite");
}

bool CalibrationAsked(const CLI::App& app) {
  return app.count("--kd-factor") > 0 || app.count("--kd") > 0;
}

std::optional<std::string> CalibrationUsage(const CLI::App& app, CalibrationRun& run) {
  if (!CalibrationAsked(app)) {
    if (app.count("--output") > 0 || app.count("--format") > 0)
      return "-o and --format go with --kd-factor or --kd";
    return std::nullopt;
  }
  run.Change.By = app.count("--kd") > 0 ? fullrecord::CalibrationChange::Kind::Constant
                                        : fullrecord::CalibrationChange::Kind::Factor;
  // isfinite is needed beside the comparison, because NaN <= 0 is false and NaN would pass.
  if (!std::isfinite(run.Change.Value) || run.Change.Value <= 0)
    return "the calibration factor or constant must be a positive number";
  if (run.Format == OutputFormat::Sqlite && run.Output.empty())
    return "--format sqlite needs -o FILE";
  if (std::optional<std::string> why = RefusedOutput(run.Output)) return why;
  return std::nullopt;
}

int RederiveCalibration(const CalibrationRun& run, const state::TextTable& MsLabel) {
  const std::optional<selection::SampleWord> taken = TakeWord(run.Selection, kSamplesOrAll);
  if (!taken) return kProblem;
  const std::optional<SavedLookup> lookup = LookUpSaved(run.Folder, *taken, OfLab::Latest);
  if (!lookup) return kProblem;
  // An archive with errors stops the whole run before a sample is compared, logged or exported.
  if (!lookup->ArchiveWell) {
    std::fprintf(stderr,
                 "granulog: %s: the archive has errors (named above); no sample is rederived "
                 "until granulog verify finds none\n",
                 run.Folder.c_str());
    return kProblem;
  }
  const std::string at = trail::IsoLocalNow();
  // Built once before the loop, so every sample of the run carries the same time.
  const std::string marked =
      run.Folder + " (rederived " + fullrecord::ChangeText(run.Change) + " at " + at + ")";
  platform::Files disk;
  eventlog::EventLog log(disk, run.Folder);
  std::vector<exporter::ArchivedSample> corrected;
  long problems = 0;
  bool first = true;
  for (const SavedSample& s : lookup->Samples) {
    const std::optional<Compared> c = Compare(run, s, MsLabel, marked);
    if (!c) {
      ++problems;
      continue;
    }
    std::printf("%s%s", first ? "" : "\n", c->Report.c_str());
    first = false;
    corrected.push_back(c->Corrected);
    const std::string change = fullrecord::ChangeText(run.Change);
    // Splits the text at its first "=" into the event field's name and value. Without one, eq is
    // npos and eq + 1 wraps to 0, so both would be the whole text.
    const std::size_t eq = change.find('=');
    const eventlog::Event event{"calibration-rederived",
                                {{change.substr(0, eq), change.substr(eq + 1)},
                                 {"selection", run.Selection},
                                 {"archive", std::to_string(s.Archived.Number)},
                                 {"lab", exporter::Utf8Text(s.Archived.LabNumber)},
                                 {"sha256", s.Stored->Digest}}};
    // A sample whose event cannot be logged counts as a problem but stays in corrected and is
    // still exported.
    if (std::optional<std::string> failed = log.Append(event)) {
      std::fprintf(stderr, "granulog: %s\n", failed->c_str());
      ++problems;
    }
  }
  std::fflush(stdout);
  // Runs even after problems, with the samples that succeeded, and with an empty list when none
  // did.
  if (!run.Output.empty() && !ExportSamples(run.Format, run.Output, corrected)) ++problems;
  std::printf("%s%zu sample%s rederived with %s: %ld problem%s.\n", first ? "" : "\n",
              corrected.size(), corrected.size() == 1 ? "" : "s",
              fullrecord::ChangeText(run.Change).c_str(), problems, problems == 1 ? "" : "s");
  return problems == 0 ? kAllWell : kProblem;
}

}  // namespace commands
