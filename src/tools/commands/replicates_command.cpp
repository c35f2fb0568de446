// granulog replicates: whether the runs of one sample agree.
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "cli_options.h"
#include "command_functions.h"
#include "output_files.h"
#include "output_format.h"
#include "replicate_groups.h"
#include "sample_sets.h"
#include "samplesets/replicates.h"
#include "saved_samples.h"
#include "statistics/number_format.h"
#include "tables/csv.h"

namespace commands {
namespace {

using statistics::ExactText;
using statistics::FixedText;

// Samples and Runs are filled in step, so index i in one is the same run as index i in the other;
// the count pairs in Result rely on that. The pointers in Samples refer to the vector held by
// RunReplicates, which must outlive the group and must not grow while groups exist.
struct Group {
  std::string Key;  // the lab number or sample identifier, UTF-8
  std::vector<const SavedSample*> Samples;
  std::vector<samplesets::ReplicateRun> Runs;
  samplesets::GroupResult Result;
};

std::string Numbers(const Group& g) {
  std::string t;
  for (const SavedSample* s : g.Samples)
    t += (t.empty() ? "" : ", ") + std::to_string(s->Archived.Number);
  return t;
}

std::string Verdict(const samplesets::GroupResult& r) {
  // Tested before Passes, so a group that could not be judged is never printed as a pass or a
  // failure.
  if (!r.Judged) return "not judged (D10, D50 or D90 not known for every run)";
  return r.Passes ? "PASS" : "FAIL";
}

std::string Text(const Group& g, const std::string& by) {
  const samplesets::GroupResult& r = g.Result;
  char line[160];
  std::string t = by + " " + g.Key + ": " + std::to_string(r.N) + " runs (samples " + Numbers(g) +
                  ") - " + Verdict(r) + "\n";
  t += "  measure          mean        SD    CV %  limit %\n";
  for (const samplesets::MeasureSpread& m : r.Measures) {
    // The widths are minimums, not cuts: a usual row takes 52 characters with its newline and 59
    // with the FAILS mark, well inside the 160. A far longer name would be cut by snprintf and
    // lose its newline. The c_str() pointers come from temporaries that live until the call ends.
    std::snprintf(line, sizeof line, "  %-8s %3s %9s %9s %7s %8s%s\n", m.Name.c_str(),
                  m.Unit.c_str(), m.Value.N ? FixedText(m.Value.Mean, 3).c_str() : "-",
                  m.Value.Sd ? FixedText(*m.Value.Sd, 3).c_str() : "-",
                  m.Value.CvPct ? FixedText(*m.Value.CvPct, 2).c_str() : "-",
                  m.LimitPct ? ExactText(*m.LimitPct).c_str() : "", m.Fails ? "  FAILS" : "");
    t += line;
  }
  t += "  lower_um  upper_um  mean %      SD    CV %\n";
  for (const samplesets::ClassSpread& c : r.Classes) {
    std::snprintf(line, sizeof line, "  %8s  %8s %7s %7s %7s\n", EdgeText(c.LowerUm).c_str(),
                  EdgeText(c.UpperUm).c_str(), FixedText(c.Pct.Mean, 3).c_str(),
                  c.Pct.Sd ? FixedText(*c.Pct.Sd, 3).c_str() : "-",
                  c.Pct.CvPct ? FixedText(*c.Pct.CvPct, 2).c_str() : "-");
    t += line;
  }
  // First and Second are positions within the group's runs, not archive numbers, so they are
  // looked up in Samples to get the numbers printed.
  for (const samplesets::CountPair& p : r.CountsFlagged)
    t += "  " +
         CountPairText(p, std::to_string(g.Samples[p.First]->Archived.Number),
                       std::to_string(g.Samples[p.Second]->Archived.Number)) +
         " - flagged\n";
  return t;
}

std::string ReplicatesCsvHeading() {
  return "group,n,samples,measure,unit,mean,sd,cv_pct,limit_pct,verdict\r\n";
}

// An unknown value becomes an empty cell, which keeps it apart from a measured 0.
std::string Cell(const std::optional<double>& v) { return v ? ExactText(*v) : ""; }

std::string CsvRows(const Group& g) {
  const samplesets::GroupResult& r = g.Result;
  std::string t;
  const std::string front = tables::CsvField(g.Key) + "," + std::to_string(r.N) + "," +
                            tables::CsvField(Numbers(g)) + ",";
  for (const samplesets::MeasureSpread& m : r.Measures)
    t += front + m.Name + "," + m.Unit + "," + ExactText(m.Value.Mean) + "," + Cell(m.Value.Sd) +
         "," + Cell(m.Value.CvPct) + "," + Cell(m.LimitPct) + "," +
         (m.LimitPct ? (m.Fails ? "fail" : "pass") : "") + "\r\n";
  // Class rows must fill the same ten columns as the heading. They have neither limit nor verdict,
  // so each ends in two empty cells, written as the closing ",,".
  for (const samplesets::ClassSpread& c : r.Classes)
    t += front + "class " + EdgeText(c.LowerUm) + "-" + EdgeText(c.UpperUm) + ",volume_pct," +
         ExactText(c.Pct.Mean) + "," + Cell(c.Pct.Sd) + "," + Cell(c.Pct.CvPct) + ",,\r\n";
  return t;
}

std::string Json(const Group& g) {
  using nlohmann::ordered_json;
  const samplesets::GroupResult& r = g.Result;
  // A default-built ordered_json is null, so an unknown SD or CV keeps its key with a null value
  // instead of vanishing from the object.
  auto spread = [](const samplesets::Spread& s) {
    return ordered_json{{"n", s.N},
                        {"mean", s.Mean},
                        {"sd", s.Sd ? ordered_json(*s.Sd) : ordered_json()},
                        {"cv_pct", s.CvPct ? ordered_json(*s.CvPct) : ordered_json()}};
  };
  ordered_json j;
  j["group"] = g.Key;
  j["n"] = r.N;
  ordered_json numbers = ordered_json::array();
  for (const SavedSample* s : g.Samples) numbers.push_back(s->Archived.Number);
  j["samples"] = numbers;
  j["verdict"] = r.Judged ? (r.Passes ? "pass" : "fail") : "not judged";
  ordered_json measures = ordered_json::object();
  for (const samplesets::MeasureSpread& m : r.Measures) {
    ordered_json o = spread(m.Value);
    o["unit"] = m.Unit;
    // Unlike sd and cv_pct, these two keys are left out altogether when the measure has no limit.
    if (m.LimitPct) {
      o["limit_pct"] = *m.LimitPct;
      o["fails"] = m.Fails;
    }
    measures[m.Name] = o;
  }
  j["measures"] = measures;
  ordered_json classes = ordered_json::array();
  for (const samplesets::ClassSpread& c : r.Classes) {
    // The edges go through EdgeText and back to numbers, so the JSON carries the same rounded
    // edges as the text and CSV output. EdgeText must therefore give text that starts with a
    // number, or std::stod throws.
    ordered_json o{{"lower_um", std::stod(EdgeText(c.LowerUm))},
                   {"upper_um", std::stod(EdgeText(c.UpperUm))}};
    // Merges n, mean, sd and cv_pct into the class object beside its two edges.
    o.update(spread(c.Pct));
    classes.push_back(o);
  }
  j["classes"] = classes;
  ordered_json flagged = ordered_json::array();
  for (const samplesets::CountPair& p : r.CountsFlagged)
    flagged.push_back(
        {{"samples", {g.Samples[p.First]->Archived.Number, g.Samples[p.Second]->Archived.Number}},
         {"difference", p.Difference},
         {"limit", p.Limit}});
  j["counts_flagged"] = flagged;
  // An indent of -1 puts the whole object on one line, so several groups come out as one object
  // per line. The replace handler substitutes bytes that are not valid UTF-8, where the default
  // would throw.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace

// Works in three passes: collect the selected samples, sort them into groups by key, then compare
// and print each group. A bad word or an unreadable selection ends the run at once, whereas a
// single sample without a usable distribution only marks the status and is left out. Output is
// built up in memory and written once at the end.
int RunReplicates(const Args& args) {
  CLI::App app{
      "Groups the archived samples by lab number (or sample identifier) and says whether the runs "
      "of each group agree.",
      "replicates"};
  std::string by = "lab", output, folder = ".";
  OutputFormat format = OutputFormat::Text;
  std::vector<std::string> selection;
  app.add_option("--by", by, "lab (default) or sample-id: what the runs of a group share")
      ->check(CLI::IsMember({"lab", "sample-id"}));
  AddFormatOption(app, format, {OutputFormat::Text, OutputFormat::Csv, OutputFormat::Json},
                  "text (default), csv or json (an object per group)");
  app.add_option("-o,--output", output, "write to this file (default: standard output)");
  app.add_option("--folder", folder, "the archive's folder (default: here)");
  app.add_option("SELECTION", selection,
                 "archive numbers, lab numbers or all (default: all samples)");
  if (std::optional<int> done = ParseOptions(app, args)) return *done;
  if (std::optional<std::string> why = RefusedOutput(output)) return UsageError(app, *why);
  const std::optional<settings::Settings> config = ToolSettings();
  if (!config) return kProblem;
  if (selection.empty()) selection.push_back("all");

  int status = kAllWell;
  std::vector<SavedSample> samples;
  std::set<long long> taken;
  for (const std::string& word : selection) {
    // A lab number names the group of its runs: every one is taken.
    const std::optional<selection::SampleWord> named = TakeWord(word, kSamplesOrAll);
    if (!named) return kProblem;
    std::optional<std::vector<SavedSample>> found = FindSaved(folder, *named, OfLab::Every);
    if (!found) return kProblem;
    // The words of a selection may overlap, so a sample is kept only the first time its archive
    // number is inserted. If lab number AB123 has samples 4 and 5, the selection "4 AB123" gives 4
    // and 5, not 4 twice.
    for (SavedSample& s : *found)
      if (taken.insert(s.Archived.Number).second) samples.push_back(std::move(s));
  }

  // From here on the samples vector must not be added to or reordered, because each group stores
  // pointers to its elements. The map orders the groups by comparing keys as text, so "AB10" is
  // printed before "AB9".
  std::map<std::string, Group> groups;
  for (const SavedSample& s : samples) {
    const std::string key = GroupKey(s.Archived, by == "lab");
    // A sample with a blank key belongs to no group; it is passed over without a message and does
    // not change the status.
    if (key.empty()) continue;
    std::string problem;
    std::optional<statistics::Distribution> d = ArchivedDistribution(s.Archived, problem);
    if (!d) {
      std::fprintf(stderr, "granulog: %s: %s: %s\n", folder.c_str(), SampleName(s.Archived).c_str(),
                   problem.c_str());
      status = kProblem;
      continue;
    }
    Group& g = groups[key];
    g.Key = key;
    g.Samples.push_back(&s);
    // KeptCount may give none, for instance when no raw record is kept; the run still joins the
    // group with its count unknown.
    g.Runs.push_back({SampleName(s.Archived), std::move(*d), KeptCount(folder, s)});
  }
  std::string out = format == OutputFormat::Csv ? ReplicatesCsvHeading() : "";
  int singles = 0, shown = 0;
  const std::string by_name = by == "lab" ? "Lab number" : "Sample identifier";
  for (auto& [key, g] : groups) {
    if (g.Runs.size() < 2) {
      ++singles;
      continue;
    }
    g.Result = samplesets::CompareReplicates(g.Runs, config->Replicates);
    // A group that was not judged leaves the status as it is; only a judged group that does not
    // pass turns it into a problem.
    if (g.Result.Judged && !g.Result.Passes) status = kProblem;
    if (format == OutputFormat::Csv)
      out += CsvRows(g);
    else if (format == OutputFormat::Json)
      out += Json(g);
    else
      out += (shown ? "\n" : "") + Text(g, by_name);
    ++shown;
  }
  // The closing remarks are for readers only; in CSV or JSON they would break the format, so
  // groups with a single run are silently absent there.
  if (format == OutputFormat::Text) {
    if (shown == 0)
      out += "No two samples share a " +
             std::string(by == "lab" ? "lab number" : "sample identifier") + ".\n";
    if (singles > 0)
      out += (shown ? "\n" : "") + std::to_string(singles) + " " +
             (by == "lab" ? "lab number" : "sample identifier") +
             (singles == 1 ? " has" : "s have") + " a single run.\n";
  }
  // A failed write overrides the status gathered so far.
  return WriteFileWhole(output, out) ? status : kProblem;
}

}  // namespace commands
