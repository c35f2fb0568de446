// granulog merge: the runs of one suspension on the fine and the coarse
// aperture tube as one distribution.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "archive_folders.h"
#include "channel_rows.h"
#include "cli_options.h"
#include "command_functions.h"
#include "export/sample_text.h"
#include "output_files.h"
#include "output_format.h"
#include "sample_lookup.h"
#include "sample_preparation.h"
#include "sample_sets.h"
#include "sample_source.h"
#include "samplesets/channel_merge.h"
#include "samplesets/merge.h"
#include "saved_samples.h"
#include "state/record_layout.h"
#include "state/ta_classes.h"
#include "statistics/number_format.h"
#include "statistics/result_table_input.h"
#include "statistics/statistics_columns.h"
#include "tables/csv.h"
#include "trail/line_format.h"

namespace commands {
namespace {

using statistics::ExactText;
using statistics::FixedText;

// One tube's run as it enters the merge. Data has to be there, while Channels and Concentration
// may be missing without stopping the merge on classes. The loaders fill this struct by position,
// as in {name, tube, data, {}, {}, {}}, so a new or moved field means changing each of them.
struct Side {
  std::string Name;
  double TubeUm = 0;
  statistics::Distribution Data;
  // The channels of the record, each holding its volume in um3, where the
  // record is at hand (a capture file, or a raw record the store kept);
  // else why not.
  std::optional<statistics::Distribution> Channels;
  // Goes into the outcome when this side is what stops the merge on channels. Each text begins
  // with the side's name or its source, so it can be printed without more context.
  std::string NoChannels;
  // Set by TakeRecord after Channels and never without them; InOverlap relies on this when it
  // dereferences Channels.
  std::optional<fullrecord::Concentration> Concentration;  // with the tube's volume
};

// The volume concentration of the original sample in the overlap, as each
// tube measured it; both tubes saw one suspension, so the ratio is 1 when
// the analysed volumes and dilutions are right.
struct OverlapConcentration {
  // InOverlap returns no value unless FinePpm is above 0, because it divides by it.
  double FinePpm = 0, CoarsePpm = 0;
  double Ratio = 0;  // coarse over fine
};

// M is there in every outcome. When OnChannels is empty, NoChannels says why, and Concentration is
// then empty too, since it is worked out over the channel merge's overlap. MergeSides fills the
// fields by position.
struct Outcome {
  std::string Name;  // "merge of FINE and COARSE"
  Side Fine, Coarse;
  samplesets::Merge M;
  std::optional<samplesets::ChannelMerge> OnChannels;
  std::string NoChannels;  // why there is no merge on channels
  std::optional<OverlapConcentration> Concentration;
};

// The analysed volume and dilution of each tube's run, when given.
struct TubeVolumes {
  FullRecordOptions Fine, Coarse;
  // Looking at the fine tube alone is enough, because RunMerge refuses one volume without the
  // other before anything asks.
  bool Given() const { return Fine.VolumeMl.has_value(); }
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
  // Reached just for a value outside the three names. With no default in the switch, a compiler
  // can warn when Origin gains a value.
  return "";
}

// Four significant digits, no trailing zeros: "0.6", "18", "8.98".
std::string Um(double v) { return ExactText(std::stod(statistics::SignificantText(v, 4))); }

// SpreadPct is dereferenced without a check, so the outcome must have one; RunMerge calls this
// when SpreadTooLarge is set.
std::string SpreadWarning(const Outcome& o, const samplesets::MergeLimits& limits) {
  return o.Name + ": the class ratios spread " + FixedText(*o.M.SpreadPct, 1) +
         " % from the scale factor, more than " + ExactText(limits.SpreadPct) +
         " %: the tubes disagree (a blocked aperture, a dilution or a calibration error?)";
}

// Builds the report for one outcome. Overlap, Classes and the distributions' own class lists must
// not be empty, since their first and last entries are read for the ranges.
std::string Text(const Outcome& o, const samplesets::MergeLimits& limits) {
  const samplesets::Merge& m = o.M;
  // Holds one table row at a time. An overlap row is five fields of 2 + 8 characters and a line
  // end, 51 in all; a wider text makes the row longer, and snprintf cuts it at the buffer's end.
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
    // A class without a ratio shows "-" in that column, so the row keeps its five fields. The
    // temporary strings behind the c_str() calls live until the call ends.
    std::snprintf(line, sizeof line, "  %8s  %8s  %8s  %8s  %8s\n", EdgeText(c.LowerUm).c_str(),
                  EdgeText(c.UpperUm).c_str(), FixedText(c.FinePct, 3).c_str(),
                  FixedText(c.CoarsePct, 3).c_str(),
                  c.Ratio ? FixedText(*c.Ratio, 4).c_str() : "-");
    t += line;
  }
  t += "Scale factor (coarse / fine over the overlap): " + FixedText(m.ScaleFactor, 6) + "\n";
  // A missing spread is reported as not known rather than as 0, which would read as perfect
  // agreement.
  t += "Spread of the class ratios: " +
       (m.SpreadPct ? FixedText(*m.SpreadPct, 1) + " %" : std::string("not known")) +
       " (tolerance " + ExactText(limits.SpreadPct) + " %)" +
       (m.SpreadTooLarge ? " - TUBES DISAGREE" : "") + "\n";
  // The edges come from M.Data and the count from M.Classes, so the two must describe the same
  // merged classes.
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
  // The text report gives the channel merge one line; its rows are written in the CSV and JSON
  // forms.
  if (o.OnChannels) {
    const samplesets::ChannelMerge& c = *o.OnChannels;
    t += "Merged on channels: " + Um(c.Data.Classes.front().LowerUm) + " to " +
         Um(c.Data.Classes.back().UpperUm) + " um, " + std::to_string(c.Channels.size()) +
         " channels of the two records, scale factor " + FixedText(c.ScaleFactor, 6) +
         " (coarse / fine channel volume over the overlap)\n";
  }
  if (o.Concentration) {
    const OverlapConcentration& c = *o.Concentration;
    t += "Concentration in the overlap: fine " + statistics::SignificantText(c.FinePpm, 4) +
         " ppm, coarse " + statistics::SignificantText(c.CoarsePpm, 4) +
         " ppm; ratio (coarse / fine) " + FixedText(c.Ratio, 4) +
         ", 1 when both tubes' volumes "
         "and dilutions are right\n";
  }
  return t;
}

// The merged classes, or channels, as a distribution file that stats and
// plot read; with the tubes' volumes, the concentration ratio on each row.
std::string MergeCsvHeading(bool ratio) {
  // The ratio flag must be the same here as in CsvRows, or the rows and the heading differ in
  // their number of columns.
  return std::string("sample,lower_um,upper_um,amount,from") +
         (ratio ? ",concentration_ratio" : "") + "\r\n";
}
// One outcome's rows, without the heading. With channels set, the outcome must have OnChannels,
// which is dereferenced unchecked; RunMerge passes over outcomes that lack it.
std::string CsvRows(const Outcome& o, bool channels, bool ratio) {
  // The ratio belongs to the whole outcome, so the end of the row is built once. When a ratio was
  // asked for but is missing, the comma stays and the field is empty, which keeps the columns in
  // step.
  const std::string end =
      (ratio ? "," + (o.Concentration ? ExactText(o.Concentration->Ratio) : std::string()) : "") +
      "\r\n";
  const std::string name = tables::CsvField(o.Name);
  std::string t;
  auto row = [&](const std::string& lower, const std::string& upper, double amount,
                 samplesets::Origin from) {
    t += name + "," + lower + "," + upper + "," + ExactText(amount) + "," + OriginName(from) + end;
  };
  if (!channels) {
    for (const samplesets::MergedClass& c : o.M.Classes)
      row(EdgeText(c.Class.LowerUm), EdgeText(c.Class.UpperUm), c.Class.Amount, c.From);
    return t;
  }
  // What lies finer or coarser than the channels measured: a row with no
  // lower or no upper edge.
  const samplesets::ChannelMerge& m = *o.OnChannels;
  // This row comes before the channels and the one for AboveRange after them, so the rows run from
  // fine to coarse. An amount of 0 gives no row.
  if (m.Data.BelowRange > 0)
    row("", EdgeText(m.Data.Classes.front().LowerUm), m.Data.BelowRange, samplesets::Origin::Fine);
  for (const samplesets::MergedClass& c : m.Channels)
    row(EdgeText(c.Class.LowerUm), EdgeText(c.Class.UpperUm), c.Class.Amount, c.From);
  if (m.Data.AboveRange > 0)
    row(EdgeText(m.Data.Classes.back().UpperUm), "", m.Data.AboveRange, samplesets::Origin::Coarse);
  return t;
}

// One outcome as one line of JSON, so several merges make one object per line. Values that are not
// known are written as null instead of being left out.
std::string Json(const Outcome& o, const samplesets::MergeLimits& limits, bool volumes) {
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
  // Edges go through their printed text and back, so the JSON number equals what the text and CSV
  // forms show. The channel rows further down keep their edges unrounded.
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
  // The statistics are computed here from the merged distribution; they are not carried over from
  // either tube.
  j["statistics"] =
      statistics::ColumnsJson(statistics::StatisticsColumns(statistics::ComputeStatistics(m.Data)));
  // The "channels" key is there in both cases: an object when the channels were merged, otherwise
  // null beside "channels_not_merged" with the reason.
  if (o.OnChannels) {
    const samplesets::ChannelMerge& c = *o.OnChannels;
    ordered_json rows = ordered_json::array();
    for (const samplesets::MergedClass& r : c.Channels)
      rows.push_back({{"lower_um", r.Class.LowerUm},
                      {"upper_um", r.Class.UpperUm},
                      {"volume_pct", r.Class.Amount},
                      {"from", OriginName(r.From)}});
    j["channels"] = {{"fine_overlap_pct", c.FineOverlapPct},
                     {"coarse_overlap_pct", c.CoarseOverlapPct},
                     {"scale_factor", c.ScaleFactor},
                     {"finer_pct", c.Data.BelowRange},
                     {"coarser_pct", c.Data.AboveRange},
                     {"rows", std::move(rows)},
                     {"statistics", statistics::ColumnsJson(statistics::StatisticsColumns(
                                        statistics::ComputeStatistics(c.Data)))}};
  } else {
    j["channels"] = nullptr;
    j["channels_not_merged"] = o.NoChannels;
  }
  // The "concentration" key appears just when volumes were given on the command line, whether or
  // not a ratio came out of them.
  if (volumes) {
    // Null for a side without a concentration. A side can have its own concentration while the
    // overlap's is missing, and then only "overlap_volume_ppm" is null.
    auto tube = [&](const Side& s, std::optional<double> ppm) {
      if (!s.Concentration) return ordered_json();
      const fullrecord::Concentration& c = *s.Concentration;
      return ordered_json{{"analysed_volume_ml", c.VolumeMl},
                          {"dilution", c.Dilution},
                          {"particles_per_ml", c.ParticlesPerMl},
                          {"volume_ppm", c.VolumePpm},
                          {"overlap_volume_ppm", ppm ? ordered_json(*ppm) : ordered_json()}};
    };
    const std::optional<OverlapConcentration>& c = o.Concentration;
    j["concentration"] = {
        {"fine", tube(o.Fine, c ? std::optional(c->FinePpm) : std::nullopt)},
        {"coarse", tube(o.Coarse, c ? std::optional(c->CoarsePpm) : std::nullopt)},
        {"ratio", c ? ordered_json(c->Ratio) : ordered_json()}};
  }
  // An indent of -1 keeps the object on one line. The replace handler puts U+FFFD for bytes that
  // are not UTF-8, where the default would throw; names can come from file names and tables.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// The side's record analysed for its channels and, with the tube's
// volume, the concentration; why not, when it cannot be.
void TakeRecord(Side& side, const PreparedSample& p) {
  // Channels are taken first, so a record whose channels fail leaves both fields empty. The error
  // becomes a reason on the side and goes no further, because the classes can still be merged.
  try {
    side.Channels = ChannelDistribution(p);
    side.Concentration = p.Concentration;
  } catch (const statistics::DistributionError& e) {
    side.NoChannels = side.Name + ": its record's channels: " + e.what();
  }
}

// A capture file: its classes and its channels from one analysis.
std::optional<Side> CaptureSide(const std::string& source, std::string bytes, float tube,
                                const FullRecordOptions& volumes, const std::string& folder) {
  // Tube is dereferenced further down without a check, so the diameter must be one of
  // state::Tubes. The defaults are taken from that table and the options pass through CheckTube.
  const SelectedRecord record{source, std::move(bytes), state::FindTube(tube), std::nullopt};
  const state::TextTable no_labels{};  // the distributions need no label
  const std::optional<PreparedSample> p = PrepareSample(record, volumes, folder, no_labels);
  if (!p) return std::nullopt;
  // The side is named after the file without its folder and extension, so "runs/a.dat" gives "a".
  // An empty stem falls back to the path as given.
  const std::string stem = std::filesystem::path(source).stem().string();
  try {
    // A class table that does not read ends this side, for there would be nothing to merge.
    // Channels that fail inside TakeRecord do not.
    Side side{stem.empty() ? source : stem,
              record.Tube->Diameter,
              statistics::FromResultTable(p->Result.Sample.Sizes.TaResTable, *record.Tube),
              {},
              {},
              {}};
    TakeRecord(side, *p);
    return side;
  } catch (const statistics::DistributionError& e) {
    std::fprintf(stderr, "granulog: %s: %s\n", trail::ShownText(source).c_str(), e.what());
    return std::nullopt;
  }
}

// An archived sample: its archived classes, and its channels where the raw
// store kept its record. Nothing, with the reason in `problem`, when its
// class table does not read.
std::optional<Side> SavedSide(archive::SampleValues s, double tube,
                              const std::shared_ptr<const SavedStore>& store,
                              const std::string& folder, const FullRecordOptions& volumes,
                              std::string& problem) {
  // Must come before s is moved into the SavedSample below.
  std::optional<statistics::Distribution> d = ArchivedDistribution(s, problem);
  if (!d) return std::nullopt;
  // The diameter archived with the sample wins over the tube passed in, which serves just for a
  // sample that has none. A lab number "A12" of sample 7 gives the name "A12 (sample 7)".
  Side side{exporter::Utf8Text(s.LabNumber) + " (sample " + std::to_string(s.Number) + ")",
            s.TubeDia ? static_cast<double>(*s.TubeDia) : tube,
            std::move(*d),
            {},
            {},
            {}};
  // From here on each missing piece costs the side its channels, not its classes: the side is
  // returned with the reason in NoChannels.
  if (!store) {
    side.NoChannels = side.Name + ": the raw store cannot be read";
    return side;
  }
  // s is given away here, so its number is read from saved.Archived afterwards.
  SavedSample saved{std::move(s), std::nullopt, store};
  saved.Stored = store->Records->ByArchiveNumber(saved.Archived.Number);
  if (!saved.Stored) {
    side.NoChannels = side.Name + ": no raw record of it is kept";
    return side;
  }
  const std::optional<SelectedRecord> record = SelectSaved(std::move(saved), folder, nullptr);
  const state::TextTable no_labels{};
  // Stays empty when no record could be selected or when its analysis failed; both end in the same
  // reason below.
  std::optional<PreparedSample> p;
  if (record) p = PrepareSample(*record, volumes, folder, no_labels);
  if (p)
    TakeRecord(side, *p);
  else
    side.NoChannels = side.Name + ": its raw record cannot be analysed (said above)";
  return side;
}

// A side named on the command line: an archived sample, a capture file or
// a table of classes.
std::optional<Side> LoadSide(const std::string& source, float tube, const std::string& folder,
                             const FullRecordOptions& volumes, bool& archive_problem) {
  const std::optional<selection::SampleWord> taken = TakeWord(source, kSampleOrFile);
  if (!taken) return std::nullopt;
  if (taken->What != selection::Named::File) {
    std::optional<archive::SampleValues> found;
    // A lab number can stand for several samples, and OfLab::Latest asks for the latest of them.
    // The callback overwrites, so the last sample handed over is kept. The code below reads it
    // without a check, counting on a returned walk having found one.
    const std::optional<NamedWalk> walk =
        ForEachNamed(folder, *taken, OfLab::Latest,
                     [&found](archive::SampleValues&& s) { found = std::move(s); });
    if (!walk) return std::nullopt;
    // Trouble in the archive does not stop a sample that was found; it only makes the command end
    // with kProblem.
    if (!walk->ArchiveWell) archive_problem = true;
    // Kept for the message, since the sample itself is moved into SavedSide.
    const long long number = found->Number;
    std::string problem;
    std::optional<Side> side =
        SavedSide(std::move(*found), tube, LoadStore(folder), folder, volumes, problem);
    if (!side)
      std::fprintf(stderr, "granulog: %s: sample %lld: %s\n", folder.c_str(), number,
                   problem.c_str());
    return side;
  }
  std::optional<std::string> bytes = ReadWholeFile(source);
  if (!bytes) return std::nullopt;
  // The first byte decides the kind of file: STX opens a capture, and whatever else, an empty file
  // included, goes to LoadSamples as a table. The cast makes both sides of the comparison a char,
  // whose sign depends on the platform.
  if (!bytes->empty() && (*bytes)[0] == static_cast<char>(state::kStx))
    return CaptureSide(source, std::move(*bytes), tube, volumes, folder);
  SourceSamples loaded = LoadSamples(source, statistics::Basis::Volume, tube, folder);
  if (loaded.Problem) archive_problem = true;
  // Each side must be exactly one sample. The message here covers too many; none at all returns
  // without one.
  if (loaded.Samples.size() != 1) {
    if (loaded.Samples.size() > 1)
      std::fprintf(stderr, "granulog: %s: holds %zu samples; merge takes one on each side\n",
                   trail::ShownText(source).c_str(), loaded.Samples.size());
    return std::nullopt;
  }
  plot::Sample& s = loaded.Samples.front().Sample;
  // A tube named in the table wins over the one from the command line.
  Side side{s.Title.Name, s.Title.TubeDia.value_or(tube), std::move(s.Data), {}, {}, {}};
  side.NoChannels = trail::ShownText(source) + ": a table of classes holds no channels";
  return side;
}

// The volume concentration in the overlap of each tube's channels: the
// record's whole concentration times the share of its channels' volume
// that lies in the overlap.
std::optional<OverlapConcentration> InOverlap(const Side& fine, const Side& coarse,
                                              const samplesets::ChannelMerge& m) {
  // Both tubes are needed, and a side with a concentration also has the channels that are
  // dereferenced next.
  if (!fine.Concentration || !coarse.Concentration) return std::nullopt;
  auto ppm = [&m](const Side& s) {
    const statistics::Distribution& d = *s.Channels;
    // The concentration takes channels 1 to NumChan, not those above.
    const double measured = statistics::TotalAmount(d) - d.AboveRange;
    // Say the record gives 20 ppm, its channels add up to 100 with 5 of that above the range, and
    // 38 lies in the overlap: 20 * 38 / 95 = 8 ppm. A record with no measured volume gives 0
    // instead of dividing by zero.
    return measured > 0 ? s.Concentration->VolumePpm *
                              samplesets::AmountBetween(d, m.FromUm, m.ToUm) / measured
                        : 0.0;
  };
  OverlapConcentration c{ppm(fine), ppm(coarse), 0};
  // Without fine volume in the overlap there is nothing to divide by, so there is no ratio.
  if (c.FinePpm <= 0) return std::nullopt;
  c.Ratio = c.CoarsePpm / c.FinePpm;
  return c;
}

// Merges on classes first and then, where both sides have channels, on channels. A failure of the
// first gives no outcome and a message; a failure of the second leaves the class merge standing,
// with the reason in NoChannels.
std::optional<Outcome> MergeSides(Side fine, Side coarse, const samplesets::MergeLimits& limits) {
  try {
    // Runs before the sides are moved into the outcome, so the outer handler can still print their
    // names.
    samplesets::Merge m =
        samplesets::MergeTubes({fine.Data, fine.TubeUm}, {coarse.Data, coarse.TubeUm}, limits);
    // ReadMergedSamples in merged_samples.cpp knows a merged file by the words "merge of " at the
    // start of this name, so the two must change together. It is built before the move below
    // empties the sides.
    std::string name = "merge of " + fine.Name + " and " + coarse.Name;
    Outcome o{std::move(name), std::move(fine), std::move(coarse), std::move(m), {}, {}, {}};
    if (!o.Fine.Channels || !o.Coarse.Channels) {
      // When both sides lack channels, the fine side's reason is the one given.
      o.NoChannels = o.Fine.Channels ? o.Coarse.NoChannels : o.Fine.NoChannels;
      return o;
    }
    try {
      // The order matters: InOverlap takes its limits, FromUm and ToUm, from the channel merge
      // just made.
      o.OnChannels = samplesets::MergeChannels(*o.Fine.Channels, *o.Coarse.Channels, o.M);
      o.Concentration = InOverlap(o.Fine, o.Coarse, *o.OnChannels);
    } catch (const samplesets::MergeError& e) {
      o.NoChannels = e.what();
    }
    return o;
  } catch (const samplesets::MergeError& e) {
    std::fprintf(stderr, "granulog: merge: %s and %s: %s\n", fine.Name.c_str(), coarse.Name.c_str(),
                 e.what());
    return std::nullopt;
  }
}

// Every sample identifier archived with a run of each tube: the latest run
// of the finest tube and the latest of the coarsest.
std::vector<std::pair<Side, Side>> PairsBySampleId(const std::string& folder,
                                                   const TubeVolumes& volumes, bool& well,
                                                   int& skipped) {
  struct Runs {
    // Keyed by tube diameter in rising order, so the first entry is the finest tube and the last
    // the coarsest. A run on a tube already seen replaces the one before it.
    std::map<int, archive::SampleValues> ByTube;  // the latest per tube
  };
  std::map<std::string, Runs> ids;
  well = ForEachSample(folder, [&](const std::string&, archive::SampleValues&& s) {
    std::string id = s.SampleId;
    // Leading spaces are dropped, so " A1" and "A1" are one identifier. For an identifier of
    // spaces alone the search gives npos, and erase then empties the string.
    id.erase(0, id.find_first_not_of(' '));
    // A run without an identifier or a tube cannot be paired and is left out.
    if (id.empty() || !s.TubeDia) return;
    ids[id].ByTube[*s.TubeDia] = std::move(s);
  });
  std::vector<std::pair<Side, Side>> pairs;
  std::shared_ptr<const SavedStore> store;  // read at the first pair
  for (auto& [id, runs] : ids) {
    // Two different tubes are needed; repeated runs on one tube count as one. With runs on 30, 100
    // and 280 um, the 30 and the 280 are paired and the 100 is not used.
    if (runs.ByTube.size() < 2) {
      ++skipped;
      continue;
    }
    if (!store) store = LoadStore(folder);
    auto side = [&](archive::SampleValues& s, const FullRecordOptions& v) -> std::optional<Side> {
      // Read before the sample is moved away, for the message below.
      const std::string name = SampleName(s);
      std::string problem;
      // The tube passed is 0 because it cannot be needed: samples without a diameter were left out
      // above.
      std::optional<Side> made = SavedSide(std::move(s), 0, store, folder, v, problem);
      if (!made) {
        std::fprintf(stderr, "granulog: %s: %s: %s\n", folder.c_str(), name.c_str(),
                     problem.c_str());
        well = false;
      }
      return made;
    };
    // With at least two entries, begin and rbegin are different samples, so moving from one leaves
    // the other whole. Both sides are made before the test, so each can report its own problem.
    std::optional<Side> fine = side(runs.ByTube.begin()->second, volumes.Fine);
    std::optional<Side> coarse = side(runs.ByTube.rbegin()->second, volumes.Coarse);
    if (fine && coarse) pairs.emplace_back(std::move(*fine), std::move(*coarse));
  }
  return pairs;
}

}  // namespace

// Checks the command line, gathers the outcomes from the two named sources or from the whole
// archive, then writes them in one go. Problems go to stderr and into the exit status; a merge
// that could be made is still written when the status is kProblem.
int RunMerge(const Args& args) {
  CLI::App app{
      "Merges the runs of one suspension on the fine and on the coarse aperture tube into one "
      "distribution: FINE's classes scaled below the overlap's middle, COARSE's above.",
      "merge"};
  std::string output, by, folder = ".";
  OutputFormat format = OutputFormat::Text;
  std::vector<std::string> sources;
  // The defaults are the smallest and the largest diameter in state::Tubes, whatever its order.
  // They must be found before the options are added, because the help texts print them.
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
  bool channels = false;
  app.add_flag("--channels", channels,
               "csv: the merge on channels (where both records are at hand) instead of classes");
  TubeVolumes volumes;
  app.add_option("--fine-volume-ml", volumes.Fine.VolumeMl,
                 "the analysed volume of FINE's run in mL (gives the concentration ratio)");
  app.add_option("--fine-dilution", volumes.Fine.Dilution,
                 "the factor from the original sample to FINE's analysed suspension (default 1)");
  app.add_option("--coarse-volume-ml", volumes.Coarse.VolumeMl,
                 "the analysed volume of COARSE's run in mL (gives the concentration ratio)");
  app.add_option("--coarse-dilution", volumes.Coarse.Dilution,
                 "the factor from the original sample to COARSE's analysed suspension (default 1)");
  app.add_option("FINE COARSE", sources,
                 "an archived sample's number or lab number, a capture file or a CSV file");
  // A value means that parsing already settled the run, and it is the exit code.
  if (std::optional<int> done = ParseOptions(app, args)) return *done;
  if (by.empty() && sources.size() != 2) return UsageError(app, "give FINE and COARSE");
  if (!by.empty() && !sources.empty()) return UsageError(app, "--by takes no FINE or COARSE");
  if (channels && format != OutputFormat::Csv)
    return UsageError(app, "--channels goes with --format csv (json gives the channels always)");
  // The pairs hold pointers, so the checks read the parsed options themselves, and the words
  // "fine" and "coarse" build the option names for the messages.
  for (const auto& [options, tube] :
       {std::pair{&volumes.Fine, "fine"}, std::pair{&volumes.Coarse, "coarse"}}) {
    const std::string side = tube;
    if (options->Dilution && !options->VolumeMl)
      return UsageError(app, "--" + side + "-dilution needs --" + side + "-volume-ml");
    if (std::optional<std::string> why = FullRecordUsage(*options))
      return UsageError(app, "--" + side + "-volume-ml: " + *why);
  }
  // TubeVolumes::Given looks at the fine volume only and depends on this check.
  if (volumes.Fine.VolumeMl.has_value() != volumes.Coarse.VolumeMl.has_value())
    return UsageError(app,
                      "the concentration ratio needs both --fine-volume-ml and --coarse-volume-ml");
  // Tested before any sample is read, so a refused output costs no analysis.
  if (std::optional<std::string> why = RefusedOutput(output)) return UsageError(app, *why);
  (void)out_opt;
  const std::optional<settings::Settings> config = ToolSettings();
  if (!config) return kProblem;
  // Refers into config, which has to live as long as the limits are used, here to the end of the
  // function.
  const samplesets::MergeLimits& limits = config->Merge;

  // Goes from kAllWell to kProblem and is never set back, so one problem among many merges shows
  // in the exit code.
  int status = kAllWell;
  std::vector<Outcome> merged;
  if (by.empty()) {
    bool archive_problem = false;
    std::optional<Side> fine =
        LoadSide(sources[0], fine_tube, folder, volumes.Fine, archive_problem);
    // Loaded even when the fine side failed, so one run reports what is wrong with both.
    std::optional<Side> coarse =
        LoadSide(sources[1], coarse_tube, folder, volumes.Coarse, archive_problem);
    if (archive_problem) status = kProblem;
    if (!fine || !coarse) return kProblem;
    if (std::optional<Outcome> o = MergeSides(std::move(*fine), std::move(*coarse), limits))
      merged.push_back(std::move(*o));
    else
      return kProblem;
  } else {
    bool well = true;
    int skipped = 0;
    // The pairs are all made before the first merge, so well has its final value by the time it is
    // read after the loop. A pair that fails to merge does not stop the others.
    for (auto& [fine, coarse] : PairsBySampleId(folder, volumes, well, skipped)) {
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

  // One heading serves all the merges; the sample column tells their rows apart.
  std::string out = format == OutputFormat::Csv ? MergeCsvHeading(volumes.Given()) : "";
  bool any = false;  // a merge written
  for (const Outcome& o : merged) {
    // Tubes that disagree give a warning and a status, but the merge is still written.
    if (o.M.SpreadTooLarge) {
      std::fprintf(stderr, "granulog: merge: warning: %s\n", SpreadWarning(o, limits).c_str());
      status = kProblem;
    }
    // What was asked for and cannot be given: said, and the status says so.
    if (volumes.Given() && !o.Concentration) {
      // With a channel merge at hand the ratio failed in InOverlap; without one, the reason is why
      // the channels were not merged.
      std::fprintf(stderr, "granulog: merge: %s: no concentration ratio: %s\n", o.Name.c_str(),
                   o.OnChannels ? "the fine tube's channels hold no volume in the overlap"
                                : o.NoChannels.c_str());
      status = kProblem;
    }
    if (channels && !o.OnChannels) {
      std::fprintf(stderr, "granulog: merge: %s: not merged on channels: %s\n", o.Name.c_str(),
                   o.NoChannels.c_str());
      status = kProblem;
      // This merge leaves no rows, and the remaining ones are still written.
      continue;
    }
    any = true;
    if (format == OutputFormat::Csv)
      out += CsvRows(o, channels, volumes.Given());
    else if (format == OutputFormat::Json)
      out += Json(o, limits, volumes.Given());
    else
      out += (&o == &merged.front() ? "" : "\n") + Text(o, limits);
  }
  // With nothing to write, no output is made, not even a CSV file with a heading alone.
  if (!any) return kProblem;
  // A failed write gives kProblem whatever the merges gave.
  return WriteFileWhole(output, out) ? status : kProblem;
}

}  // namespace commands
