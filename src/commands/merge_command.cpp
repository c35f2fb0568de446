// granulog merge: the runs of one suspension on the fine and the coarse
// aperture tube as one distribution.
#include <algorithm>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "archive_folders.h"
#include "cli_options.h"
#include "command_functions.h"
#include "export/sample_text.h"
#include "output_files.h"
#include "output_format.h"
#include "sample_sets.h"
#include "sample_source.h"
#include "samplesets/merge.h"
#include "saved_samples.h"
#include "state/ta_classes.h"
#include "statistics/number_format.h"
#include "statistics/statistics_columns.h"
#include "tables/csv.h"
#include "trail/line_format.h"

namespace commands {
namespace {

using statistics::ExactText;
using statistics::FixedText;

struct Side {
  std::string Name;
  double TubeUm = 0;
  statistics::Distribution Data;
};

struct Outcome {
  std::string Name;  // "merge of FINE and COARSE"
  Side Fine, Coarse;
  samplesets::Merge M;
};

const char* OriginName(samplesets::Origin o) {
  switch (o) {
    case samplesets::Origin::Fine:
      return "fine";
    case samplesets::Origin::Coarse:
      return "coarse";
    case samplesets::Origin::Both:
      return "both";
  }
  return "";
}

// Four significant digits, no trailing zeros: "0.6", "18", "8.98".
std::string Um(double v) { return ExactText(std::stod(statistics::SignificantText(v, 4))); }

std::string SpreadWarning(const Outcome& o, const samplesets::MergeLimits& limits) {
  return o.Name + ": the class ratios spread " + FixedText(*o.M.SpreadPct, 1) +
         " % from the scale factor, more than " + ExactText(limits.SpreadPct) +
         " %: the tubes disagree (a blocked aperture, a dilution or a calibration error?)";
}

std::string Text(const Outcome& o, const samplesets::MergeLimits& limits) {
  const samplesets::Merge& m = o.M;
  char line[160];
  std::string t = "Merge of " + o.Fine.Name + " (tube " + ExactText(o.Fine.TubeUm) + " um) and " +
                  o.Coarse.Name + " (tube " + ExactText(o.Coarse.TubeUm) + " um)\n";
  t += "Usable ranges: fine " + Um(m.FineFromUm) + " to " + Um(m.FineToUm) + " um, coarse " +
       Um(m.CoarseFromUm) + " to " + Um(m.CoarseToUm) + " um\n";
  t += "Overlap: " + EdgeText(m.Overlap.front().LowerUm) + " to " +
       EdgeText(m.Overlap.back().UpperUm) + " um, " + std::to_string(m.Overlap.size()) +
       " classes\n";
  t += "  lower_um  upper_um    fine %  coarse %     ratio\n";
  for (const samplesets::OverlapClass& c : m.Overlap) {
    std::snprintf(line, sizeof line, "  %8s  %8s  %8s  %8s  %8s\n", EdgeText(c.LowerUm).c_str(),
                  EdgeText(c.UpperUm).c_str(), FixedText(c.FinePct, 3).c_str(),
                  FixedText(c.CoarsePct, 3).c_str(),
                  c.Ratio ? FixedText(*c.Ratio, 4).c_str() : "-");
    t += line;
  }
  t += "Scale factor (coarse / fine over the overlap): " + FixedText(m.ScaleFactor, 6) + "\n";
  t += "Spread of the class ratios: " +
       (m.SpreadPct ? FixedText(*m.SpreadPct, 1) + " %" : std::string("not known")) +
       " (tolerance " + ExactText(limits.SpreadPct) + " %)" +
       (m.SpreadTooLarge ? " - TUBES DISAGREE" : "") + "\n";
  t += "Merged: " + EdgeText(m.Data.Classes.front().LowerUm) + " to " +
       EdgeText(m.Data.Classes.back().UpperUm) + " um, " + std::to_string(m.Classes.size()) +
       " classes, the fine tube below " + Um(m.MiddleUm) + " um, the coarse tube above\n";
  t += "  lower_um  upper_um  volume %  from\n";
  for (const samplesets::MergedClass& c : m.Classes) {
    std::snprintf(line, sizeof line, "  %8s  %8s  %8s  %s\n", EdgeText(c.Class.LowerUm).c_str(),
                  EdgeText(c.Class.UpperUm).c_str(), FixedText(c.Class.Amount, 3).c_str(),
                  OriginName(c.From));
    t += line;
  }
  return t;
}

// The merged classes as a distribution file that stats and plot read.
std::string CsvHeading() { return "sample,lower_um,upper_um,amount,from\r\n"; }
std::string CsvRows(const Outcome& o) {
  std::string t;
  for (const samplesets::MergedClass& c : o.M.Classes)
    t += tables::CsvField(o.Name) + "," + EdgeText(c.Class.LowerUm) + "," +
         EdgeText(c.Class.UpperUm) + "," + ExactText(c.Class.Amount) + "," + OriginName(c.From) +
         "\r\n";
  return t;
}

std::string Json(const Outcome& o, const samplesets::MergeLimits& limits) {
  const samplesets::Merge& m = o.M;
  using nlohmann::ordered_json;
  auto side = [](const Side& s, double from, double to) {
    return ordered_json{
        {"source", s.Name}, {"tube_um", s.TubeUm}, {"usable_from_um", from}, {"usable_to_um", to}};
  };
  ordered_json j;
  j["sample"] = o.Name;
  j["fine"] = side(o.Fine, m.FineFromUm, m.FineToUm);
  j["coarse"] = side(o.Coarse, m.CoarseFromUm, m.CoarseToUm);
  ordered_json overlap = ordered_json::array();
  for (const samplesets::OverlapClass& c : m.Overlap)
    overlap.push_back({{"lower_um", std::stod(EdgeText(c.LowerUm))},
                       {"upper_um", std::stod(EdgeText(c.UpperUm))},
                       {"fine_pct", c.FinePct},
                       {"coarse_pct", c.CoarsePct},
                       {"ratio", c.Ratio ? ordered_json(*c.Ratio) : ordered_json()}});
  j["overlap"] = overlap;
  j["scale_factor"] = m.ScaleFactor;
  j["spread_pct"] = m.SpreadPct ? ordered_json(*m.SpreadPct) : ordered_json();
  j["spread_tolerance_pct"] = limits.SpreadPct;
  j["tubes_disagree"] = m.SpreadTooLarge;
  j["middle_um"] = m.MiddleUm;
  ordered_json classes = ordered_json::array();
  for (const samplesets::MergedClass& c : m.Classes)
    classes.push_back({{"lower_um", std::stod(EdgeText(c.Class.LowerUm))},
                       {"upper_um", std::stod(EdgeText(c.Class.UpperUm))},
                       {"volume_pct", c.Class.Amount},
                       {"from", OriginName(c.From)}});
  j["classes"] = classes;
  j["statistics"] =
      statistics::ColumnsJson(statistics::StatisticsColumns(statistics::ComputeStatistics(m.Data)));
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// A side named on the command line: a file, or an archived sample.
std::optional<Side> LoadSide(const std::string& source, float tube, const std::string& folder,
                             bool& archive_problem) {
  SourceSamples loaded = LoadSamples(source, statistics::Basis::Volume, tube, folder);
  if (loaded.Problem) archive_problem = true;
  if (loaded.Samples.size() != 1) {
    if (loaded.Samples.size() > 1)
      std::fprintf(stderr, "granulog: %s: holds %zu samples; merge takes one on each side\n",
                   trail::ShownText(source).c_str(), loaded.Samples.size());
    return std::nullopt;
  }
  plot::Sample& s = loaded.Samples.front().Sample;
  return Side{s.Title.Name, s.Title.TubeDia.value_or(tube), std::move(s.Data)};
}

std::optional<Outcome> MergeSides(Side fine, Side coarse, const samplesets::MergeLimits& limits) {
  try {
    samplesets::Merge m =
        samplesets::MergeTubes({fine.Data, fine.TubeUm}, {coarse.Data, coarse.TubeUm}, limits);
    std::string name = "merge of " + fine.Name + " and " + coarse.Name;
    return Outcome{std::move(name), std::move(fine), std::move(coarse), std::move(m)};
  } catch (const samplesets::MergeError& e) {
    std::fprintf(stderr, "granulog: merge: %s and %s: %s\n", fine.Name.c_str(), coarse.Name.c_str(),
                 e.what());
    return std::nullopt;
  }
}

// Every sample identifier archived with a run of each tube: the latest run
// of the finest tube and the latest of the coarsest.
std::vector<std::pair<Side, Side>> PairsBySampleId(const std::string& folder, bool& well,
                                                   int& skipped) {
  struct Runs {
    std::map<int, archive::SampleValues> ByTube;  // the latest per tube
  };
  std::map<std::string, Runs> ids;
  well = ForEachSample(folder, [&](const std::string&, archive::SampleValues&& s) {
    std::string id = s.SampleId;
    id.erase(0, id.find_first_not_of(' '));
    if (id.empty() || !s.TubeDia) return;
    ids[id].ByTube[*s.TubeDia] = std::move(s);
  });
  std::vector<std::pair<Side, Side>> pairs;
  for (auto& [id, runs] : ids) {
    if (runs.ByTube.size() < 2) {
      ++skipped;
      continue;
    }
    auto side = [&](const archive::SampleValues& s) -> std::optional<Side> {
      std::string problem;
      std::optional<statistics::Distribution> d = ArchivedDistribution(s, problem);
      if (!d) {
        std::fprintf(stderr, "granulog: %s: %s: %s\n", folder.c_str(), SampleName(s).c_str(),
                     problem.c_str());
        well = false;
        return std::nullopt;
      }
      return Side{exporter::Utf8Text(s.LabNumber) + " (sample " + std::to_string(s.Number) + ")",
                  static_cast<double>(*s.TubeDia), std::move(*d)};
    };
    std::optional<Side> fine = side(runs.ByTube.begin()->second);
    std::optional<Side> coarse = side(runs.ByTube.rbegin()->second);
    if (fine && coarse) pairs.emplace_back(std::move(*fine), std::move(*coarse));
  }
  return pairs;
}

}  // namespace

int RunMerge(const Args& args) {
  CLI::App app{
      "Merges the runs of one suspension on the fine and on the coarse aperture tube into one "
      "distribution: FINE's classes scaled below the overlap's middle, COARSE's above.",
      "merge"};
  std::string output, by, folder = ".";
  OutputFormat format = OutputFormat::Text;
  std::vector<std::string> sources;
  float fine_tube = state::Tubes[0].Diameter, coarse_tube = fine_tube;
  for (const state::Tube& t : state::Tubes) {
    fine_tube = std::min(fine_tube, t.Diameter);
    coarse_tube = std::max(coarse_tube, t.Diameter);
  }
  AddFormatOption(app, format, {OutputFormat::Text, OutputFormat::Csv, OutputFormat::Json},
                  "text (default), csv (classes, for stats and plot) or json");
  auto* out_opt = app.add_option("-o,--output", output, "write to this file (default: stdout)");
  app.add_option("--by", by, "sample-id: merge every sample identifier archived on both tubes")
      ->check(CLI::IsMember({"sample-id"}));
  app.add_option("--folder", folder, "the archive's folder (default: here)");
  app.add_option("--fine-tube", fine_tube,
                 "the tube of a FINE capture or CSV file (default " + ExactText(fine_tube) + ")")
      ->check(CheckTube);
  app.add_option(
         "--coarse-tube", coarse_tube,
         "the tube of a COARSE capture or CSV file (default " + ExactText(coarse_tube) + ")")
      ->check(CheckTube);
  app.add_option("FINE COARSE", sources,
                 "an archived sample's number or lab number, a capture file or a CSV file");
  if (std::optional<int> done = ParseOptions(app, args)) return *done;
  if (by.empty() && sources.size() != 2) return UsageError(app, "give FINE and COARSE");
  if (!by.empty() && !sources.empty()) return UsageError(app, "--by takes no FINE or COARSE");
  if (std::optional<std::string> why = RefusedOutput(output)) return UsageError(app, *why);
  (void)out_opt;
  const std::optional<settings::Settings> config = ToolSettings();
  if (!config) return kProblem;
  const samplesets::MergeLimits& limits = config->Merge;

  int status = kAllWell;
  std::vector<Outcome> merged;
  if (by.empty()) {
    bool archive_problem = false;
    std::optional<Side> fine = LoadSide(sources[0], fine_tube, folder, archive_problem);
    std::optional<Side> coarse = LoadSide(sources[1], coarse_tube, folder, archive_problem);
    if (archive_problem) status = kProblem;
    if (!fine || !coarse) return kProblem;
    if (std::optional<Outcome> o = MergeSides(std::move(*fine), std::move(*coarse), limits))
      merged.push_back(std::move(*o));
    else
      return kProblem;
  } else {
    bool well = true;
    int skipped = 0;
    for (auto& [fine, coarse] : PairsBySampleId(folder, well, skipped)) {
      if (std::optional<Outcome> o = MergeSides(std::move(fine), std::move(coarse), limits))
        merged.push_back(std::move(*o));
      else
        status = kProblem;
    }
    if (!well) status = kProblem;
    if (merged.empty()) {
      std::fprintf(stderr, "granulog: merge: %s: no sample identifier is archived on two tubes\n",
                   folder.c_str());
      return kProblem;
    }
  }

  std::string out = format == OutputFormat::Csv ? CsvHeading() : "";
  for (const Outcome& o : merged) {
    if (o.M.SpreadTooLarge) {
      std::fprintf(stderr, "granulog: merge: warning: %s\n", SpreadWarning(o, limits).c_str());
      status = kProblem;
    }
    if (format == OutputFormat::Csv)
      out += CsvRows(o);
    else if (format == OutputFormat::Json)
      out += Json(o, limits);
    else
      out += (&o == &merged.front() ? "" : "\n") + Text(o, limits);
  }
  return WriteFileWhole(output, out) ? status : kProblem;
}

}  // namespace commands
