// granulog qc: a reference material's runs over time against its certified
// value and its control chart.
#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "archive_folders.h"
#include "cli_options.h"
#include "command_functions.h"
#include "date_filter.h"
#include "export/sample_text.h"
#include "output_files.h"
#include "output_format.h"
#include "plot/control_chart.h"
#include "sample_sets.h"
#include "samplesets/control_rules.h"
#include "samplesets/reference_material.h"
#include "saved_samples.h"
#include "statistics/number_format.h"
#include "tables/csv.h"
#include "text/text_rules.h"

namespace commands {
namespace {

using samplesets::ReferenceMaterial;
using statistics::ExactText;
using statistics::FixedText;

// One archived sample taken as a measurement of the material, with its certified statistic in
// micrometres and the deviation from the certified value in percent.
struct Run {
  archive::SampleValues Sample;
  double MeasuredUm = 0.0;
  double DeviationPct = 0.0;
};

// What one material's report, rows, object and chart are built from. Material points into the
// settings, which must outlive the series. The run numbers inside Violations are zero-based
// positions in Runs, so Runs must not be reordered once the rules have been checked.
struct Series {
  const ReferenceMaterial* Material = nullptr;
  std::vector<Run> Runs;
  std::optional<samplesets::Baseline> Base;
  std::vector<samplesets::Violation> Violations;
  // Both concern the last run in time only; an earlier bad run shows in the report but does not
  // make the series fail.
  bool LatestRejected = false, LatestOutside = false;
  bool Failed() const { return LatestRejected || LatestOutside; }
};

// The wording for people; the CSV and JSON forms use samplesets::CertifiedName instead.
std::string Statistic(const ReferenceMaterial& m) {
  switch (m.Statistic) {
    case samplesets::Certified::Mode:
      return "mode";
    case samplesets::Certified::D50:
      return "D50";
    case samplesets::Certified::D43:
      return "D[4,3]";
  }
  return "";
}

// Adds the plus sign for zero and above; a negative value brings its own minus.
std::string Signed(double v, int decimals) { return (v >= 0 ? "+" : "") + FixedText(v, decimals); }

// The material's runs in the archive, in the order they were measured.
Series Collect(const ReferenceMaterial& m, const std::vector<archive::SampleValues>& all,
               const DateRange& dates, int baseline_runs, const std::string& folder, bool& well) {
  // Picks the material's runs out of all samples, sorts them, and derives the baseline, the rule
  // violations and the verdict on the latest run, in that order since each step uses the one
  // before. A run that yields no value is reported on stderr and left out, and well is cleared; it
  // is never set back to true here.
  Series s;
  s.Material = &m;
  for (const archive::SampleValues& v : all) {
    if (!samplesets::Recognises(m, exporter::Utf8Text(v.LabNumber), exporter::Utf8Text(v.SampleId)))
      continue;
    // Tested before the distribution is worked out, so a sample outside the dates raises no
    // message. The baseline further down also sees only the runs kept here.
    if (dates.Any() && !dates.Holds(v)) continue;
    std::string problem;
    const std::optional<statistics::Distribution> d = ArchivedDistribution(v, problem);
    std::optional<double> um;
    if (d) um = samplesets::MeasuredUm(m.Statistic, statistics::ComputeStatistics(*d));
    // Covers two cases: no distribution, where problem holds the reason, and a distribution from
    // which the statistic could not be given, where problem is still empty.
    if (!um) {
      std::fprintf(stderr, "granulog: %s: %s: no %s (%s)\n", folder.c_str(), SampleName(v).c_str(),
                   Statistic(m).c_str(),
                   problem.empty() ? "outside the measured classes" : problem.c_str());
      well = false;
      continue;
    }
    s.Runs.push_back({v, *um, samplesets::DeviationPct(*um, m.CertifiedUm)});
  }
  // Orders by date, then time, then sample number, so runs stamped alike follow their numbers. A
  // missing date or time is replaced by a default one, which keeps such a run comparable.
  auto when = [](const Run& r) {
    const archive::CalendarDate d = r.Sample.Date.value_or(archive::CalendarDate{});
    const archive::ClockTime t = r.Sample.Time.value_or(archive::ClockTime{});
    return std::tuple(d.Year, d.Month, d.Day, t.Hour, t.Minute, t.Second, r.Sample.Number);
  };
  std::stable_sort(s.Runs.begin(), s.Runs.end(),
                   [&](const Run& a, const Run& b) { return when(a) < when(b); });
  // Built after the sort and in step with Runs, so that a position in values, as CheckRules
  // reports it, is the same position in Runs.
  std::vector<double> values;
  for (const Run& r : s.Runs) values.push_back(r.MeasuredUm);
  // The material's own number of baseline runs goes before the general setting.
  s.Base = samplesets::BaselineOf(values, m.BaselineRuns.value_or(baseline_runs), m.BaselineMean,
                                  m.BaselineSd);
  if (s.Base) s.Violations = samplesets::CheckRules(values, *s.Base);
  if (!s.Runs.empty()) {
    const std::size_t last = s.Runs.size() - 1;
    // Only a rejecting rule that involves the last run counts. With 12 runs the last position is
    // 11: a rejection over positions 10 and 11 sets the flag, one over 3 and 4 does not.
    for (const samplesets::Violation& v : s.Violations)
      if (samplesets::Rejects(v.Of) &&
          std::find(v.Runs.begin(), v.Runs.end(), last) != v.Runs.end())
        s.LatestRejected = true;
    // Needs no baseline, so a first run can already fail on tolerance.
    s.LatestOutside = !samplesets::WithinTolerance(s.Runs.back().DeviationPct, m.TolerancePct);
  }
  return s;
}

// Gives the worst rule that run i takes part in, or an empty string when there is none; i is
// zero-based.
std::string RuleOf(const Series& s, std::size_t i) {
  const std::optional<samplesets::Rule> r = samplesets::WorstRule(s.Violations, i);
  return r ? samplesets::RuleName(*r) : "";
}

std::string Text(const Series& s) {
  const ReferenceMaterial& m = *s.Material;
  char line[200];
  std::string t = m.Name + ": certified " + Statistic(m) + " " + ExactText(m.CertifiedUm) +
                  " um, tolerance " + ExactText(m.TolerancePct) + " %, " +
                  std::to_string(s.Runs.size()) + " runs\n";
  // Has to return here, as the verdict at the end takes the last run.
  if (s.Runs.empty()) return t + "  no run of it in the archive\n";
  // A Runs count of zero in the baseline means that its mean and SD were set and not computed from
  // runs, hence the word "set".
  if (s.Base)
    t += "Baseline: mean " + FixedText(s.Base->Mean, 3) + " um, SD " + FixedText(s.Base->Sd, 3) +
         " um (" + (s.Base->Runs ? "the first " + std::to_string(s.Base->Runs) + " runs" : "set") +
         ")\n";
  else
    t += "Baseline: not known (fewer than two runs, or no spread); the control rules wait for it\n";
  t += "   run  sample  lab    date                  " + Statistic(m) +
       " um  deviation    z  rule\n";
  for (std::size_t i = 0; i < s.Runs.size(); ++i) {
    const Run& r = s.Runs[i];
    // The distance from the baseline mean in standard deviations: with mean 10.0, SD 0.2 and a
    // measured 10.5 it is 0.5 / 0.2, shown as +2.50. It is measured from the mean, while the
    // deviation column is measured from the certified value.
    const std::string z = s.Base ? Signed((r.MeasuredUm - s.Base->Mean) / s.Base->Sd, 2) : "-";
    std::snprintf(line, sizeof line, "  %4zu  %6lld  %-5s  %-19s  %9s  %7s %%  %5s  %s\n", i + 1,
                  r.Sample.Number, exporter::Utf8Text(r.Sample.LabNumber).c_str(),
                  IsoStamp(r.Sample).c_str(), FixedText(r.MeasuredUm, 3).c_str(),
                  Signed(r.DeviationPct, 1).c_str(), z.c_str(), RuleOf(s, i).c_str());
    t += line;
  }
  // Said only with a baseline; without one the rules were not checked, and an empty list proves
  // nothing.
  if (s.Violations.empty() && s.Base) t += "Control rules: no violation\n";
  for (const samplesets::Violation& v : s.Violations)
    t += std::string("Control rule ") + samplesets::RuleName(v.Of) + " (" +
         (samplesets::Rejects(v.Of) ? "rejection" : "warning") +
         "): " + samplesets::RunsText(v.Runs) + "\n";
  const Run& last = s.Runs.back();
  t += "Latest run (sample " + std::to_string(last.Sample.Number) +
       "): " + samplesets::RunVerdict(m, last.MeasuredUm) +
       (s.LatestRejected ? "; rejected by the control rules" : "") + "\n";
  return t;
}

// The columns must stay in the order in which CsvRows writes its fields. The heading is kept apart
// because it appears once, however many materials follow.
std::string QcCsvHeading() {
  return "material,run,sample,lab_number,measured_at,statistic,certified_um,measured_um,"
         "deviation_pct,z,rule,within_tolerance\r\n";
}

// Numbers are written with ExactText, where the text report rounds them. Run numbers restart at 1
// for each material, and z is left empty without a baseline.
std::string CsvRows(const Series& s) {
  std::string t;
  const ReferenceMaterial& m = *s.Material;
  for (std::size_t i = 0; i < s.Runs.size(); ++i) {
    const Run& r = s.Runs[i];
    t += tables::CsvField(m.Name) + "," + std::to_string(i + 1) + "," +
         std::to_string(r.Sample.Number) + "," +
         tables::CsvField(exporter::Utf8Text(r.Sample.LabNumber)) + "," + IsoStamp(r.Sample) + "," +
         samplesets::CertifiedName(m.Statistic) + "," + ExactText(m.CertifiedUm) + "," +
         ExactText(r.MeasuredUm) + "," + ExactText(r.DeviationPct) + "," +
         (s.Base ? ExactText((r.MeasuredUm - s.Base->Mean) / s.Base->Sd) : "") + "," +
         RuleOf(s, i) + "," +
         (samplesets::WithinTolerance(r.DeviationPct, m.TolerancePct) ? "yes" : "no") + "\r\n";
  }
  return t;
}

// Builds one object per material on a line of its own. Members keep the order in which they are
// added, since ordered_json does not sort its keys.
std::string Json(const Series& s) {
  using nlohmann::ordered_json;
  const ReferenceMaterial& m = *s.Material;
  ordered_json j;
  j["material"] = m.Name;
  j["statistic"] = samplesets::CertifiedName(m.Statistic);
  j["certified_um"] = m.CertifiedUm;
  j["tolerance_pct"] = m.TolerancePct;
  // A default-made value is JSON null, so the key is present even without a baseline; a run
  // without a rule gets null the same way.
  j["baseline"] =
      s.Base
          ? ordered_json{{"mean_um", s.Base->Mean}, {"sd_um", s.Base->Sd}, {"runs", s.Base->Runs}}
          : ordered_json();
  ordered_json runs = ordered_json::array();
  for (std::size_t i = 0; i < s.Runs.size(); ++i) {
    const Run& r = s.Runs[i];
    const std::string rule = RuleOf(s, i);
    runs.push_back({{"run", i + 1},
                    {"sample", r.Sample.Number},
                    {"lab_number", exporter::Utf8Text(r.Sample.LabNumber)},
                    {"measured_at", IsoStamp(r.Sample)},
                    {"measured_um", r.MeasuredUm},
                    {"deviation_pct", r.DeviationPct},
                    {"rule", rule.empty() ? ordered_json() : ordered_json(rule)}});
  }
  j["runs"] = runs;
  ordered_json violations = ordered_json::array();
  for (const samplesets::Violation& v : s.Violations) {
    ordered_json numbers = ordered_json::array();
    // Positions become the one-based run numbers used in "runs" above.
    for (std::size_t r : v.Runs) numbers.push_back(r + 1);
    violations.push_back({{"rule", samplesets::RuleName(v.Of)},
                          {"rejection", samplesets::Rejects(v.Of)},
                          {"runs", numbers}});
  }
  j["violations"] = violations;
  // Without runs the "latest" key is left out altogether.
  if (!s.Runs.empty()) {
    const Run& last = s.Runs.back();
    ordered_json latest{{"sample", last.Sample.Number},
                        {"deviation_pct", last.DeviationPct},
                        {"within_tolerance", !s.LatestOutside},
                        {"rejected", s.LatestRejected}};
    // The correction factor is given only when the latest run lies outside the tolerance.
    if (s.LatestOutside)
      latest["kd_factor"] = samplesets::CorrectionFactor(m.CertifiedUm, last.MeasuredUm);
    j["latest"] = latest;
  }
  // An indent of -1 keeps the object on one line. The replace handler puts a substitute character
  // for invalid UTF-8, where the default handler would throw.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// Needs a baseline, as Mean and Sd are read from it without a test; RunQc checks that before it
// calls.
plot::ControlChart Chart(const Series& s) {
  const ReferenceMaterial& m = *s.Material;
  plot::ControlChart c;
  c.Title = m.Name + ": " + Statistic(m) + " of each run";
  c.Unit = "\xC2\xB5m";
  c.Mean = s.Base->Mean;
  c.Sd = s.Base->Sd;
  c.Certified = m.CertifiedUm;
  for (std::size_t i = 0; i < s.Runs.size(); ++i) {
    const Run& r = s.Runs[i];
    const std::optional<samplesets::Rule> rule = samplesets::WorstRule(s.Violations, i);
    plot::ChartPoint p;
    p.Label = "run " + std::to_string(i + 1) + ", sample " + std::to_string(r.Sample.Number) +
              ", " + IsoStamp(r.Sample) + ": " + FixedText(r.MeasuredUm, 3) + " \xC2\xB5m";
    p.Value = r.MeasuredUm;
    // No rule means in control; otherwise the worst rule decides between rejected and a mere
    // warning.
    p.State = !rule                        ? plot::PointState::InControl
              : samplesets::Rejects(*rule) ? plot::PointState::Rejected
                                           : plot::PointState::Warning;
    if (rule) p.Rule = samplesets::RuleName(*rule);
    c.Points.push_back(std::move(p));
  }
  return c;
}

}  // namespace

int RunQc(const Args& args) {
  CLI::App app{
      "A reference material's runs over time: each deviation from the certified value, the "
      "control rules and a control chart. Exit status 1 when the latest run is rejected by a "
      "rule or lies outside the tolerance.",
      "qc"};
  std::string name, since, output, chart, folder = ".";
  OutputFormat format = OutputFormat::Text;
  app.add_option("NAME", name, "the material (default: every material in the settings)");
  app.add_option("--since", since, "only runs measured on this date (YYYY-MM-DD) or later");
  AddFormatOption(app, format, {OutputFormat::Text, OutputFormat::Csv, OutputFormat::Json},
                  "text (default), csv or json (an object per material)");
  app.add_option("--output", output, "write the report to this file (default: standard output)");
  app.add_option("-o,--chart", chart, "write the control chart (SVG) to this file");
  app.add_option("--folder", folder, "the archive's folder (default: here)");
  if (std::optional<int> done = ParseOptions(app, args)) return *done;
  // Both paths are checked before the archive is read. One that was not given is empty and passes
  // as standard output.
  for (const std::string* path : {&output, &chart})
    if (std::optional<std::string> why = RefusedOutput(*path)) return UsageError(app, *why);
  DateRange dates;
  if (!since.empty()) {
    dates.Since = ParseIsoDate(since);
    if (!dates.Since) return UsageError(app, "--since: not a date YYYY-MM-DD: " + since);
  }
  const std::optional<settings::Settings> config = ToolSettings();
  if (!config) return kProblem;
  // These point into config, which therefore has to live until the reports and the chart are done.
  // Names are compared without regard to case.
  std::vector<const ReferenceMaterial*> materials;
  for (const ReferenceMaterial& m : config->References)
    if (name.empty() || text::UpperCase(m.Name) == text::UpperCase(name)) materials.push_back(&m);
  if (materials.empty()) {
    // Both messages take exactly one string; in the first the name is empty, so its %s prints
    // nothing.
    std::fprintf(stderr,
                 name.empty() ? "granulog: qc: no reference material in the settings (a line "
                                "reference = NAME lab=PATTERN d50=UM; see granulog-qc(1))\n%s"
                              : "granulog: qc: no reference material %s in the settings\n",
                 name.c_str());
    return kProblem;
  }
  if (!chart.empty() && materials.size() > 1)
    return UsageError(app, "a chart is of one material: name it");

  // The archive is read once, and each material then picks its runs from the same list.
  std::vector<archive::SampleValues> all;
  bool well = ForEachSample(
      folder, [&](const std::string&, archive::SampleValues&& s) { all.push_back(std::move(s)); });
  int status = well ? kAllWell : kProblem;
  std::string out = format == OutputFormat::Csv ? QcCsvHeading() : "";
  std::vector<Series> series;
  for (const ReferenceMaterial* m : materials) {
    // The flag well is shared by all materials, so a problem in reading the archive or in any
    // series leads to kProblem, though the report is still written.
    series.push_back(Collect(*m, all, dates, config->QcBaselineRuns, folder, well));
    // Valid for this pass only, because the next push_back may move the elements.
    const Series& s = series.back();
    if (s.Failed() || !well) status = kProblem;
    if (format == OutputFormat::Csv)
      out += CsvRows(s);
    else if (format == OutputFormat::Json)
      out += Json(s);
    else
      out += (series.size() > 1 ? "\n" : "") + Text(s);
  }
  // The report goes out before the chart, so it is there even when the chart cannot be made.
  if (!WriteFileWhole(output, out)) return kProblem;
  if (!chart.empty()) {
    // A chart is allowed for a single material only, so the first series is the one it shows.
    const Series& s = series.front();
    if (!s.Base) {
      std::fprintf(stderr, "granulog: qc: %s: no baseline yet, so no chart\n",
                   s.Material->Name.c_str());
      return kProblem;
    }
    if (!WriteFileWhole(chart, plot::ControlChartSvg(Chart(s)))) return kProblem;
  }
  return status;
}

}  // namespace commands
