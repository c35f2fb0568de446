// granulog stats: the grain-size statistics of binned distributions given as
// CSV files.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "batch/formats.h"
#include "blank_sources.h"
#include "cli_options.h"
#include "command_functions.h"
#include "output_format.h"
#include "sample_source.h"
#include "state/ta_classes.h"
#include "statistics/statistics_columns.h"
#include "statistics/statistics_report.h"
#include "tables/csv.h"
#include "trail/line_format.h"

namespace commands {
namespace {

// Header and row are built from the same two lists in the same order, which keeps each name over
// its value. The header comes from the first sample written, so later rows have to bring the same
// columns in the same order.
void WriteCsvRow(const std::string& source, const std::vector<statistics::Column>& cols,
                 bool header, const std::vector<batch::Field>& further) {
  std::string line;
  if (header) {
    line = "source";
    for (const auto& c : cols) line += "," + c.Name;
    for (const auto& f : further) line += "," + tables::CsvField(f.Name);
    std::printf("%s\r\n", line.c_str());
  }
  line = tables::CsvField(source);
  for (const auto& c : cols) {
    line += ',';
    tables::AppendCsvValue(line, c.Value);
  }
  for (const auto& f : further) {
    line += ',';
    tables::AppendCsvValue(line, f.Value);
  }
  std::printf("%s\r\n", line.c_str());
}

void WriteJson(const std::string& source, const statistics::GrainStatistics& st,
               const std::vector<batch::Field>& further, const std::vector<std::string>& notes) {
  const std::vector<statistics::Column> columns = statistics::StatisticsColumns(st);
  // Begun as an object, because a JSON value left unset would be written as null, not {}, if no
  // column had a unit.
  nlohmann::ordered_json units = nlohmann::ordered_json::object();
  // A column missing from units is one without a unit.
  for (const statistics::Column& c : columns)
    if (!c.Unit.empty()) units[c.Name] = c.Unit;
  // The ordered type writes the keys in the order they are set here; the plain json type would
  // sort them by name.
  nlohmann::ordered_json j;
  j["source"] = source;
  j["statistics"] = statistics::ColumnsJson(columns);
  j["units"] = units;
  j["conventions"] = statistics::ConventionNotes();
  // These become keys of the object itself, beside source and statistics, so a field with one of
  // those names would replace its value.
  for (const batch::Field& f : further) j[f.Name] = tables::JsonValue(f.Value);
  // The key is left out when there are no notes, so a reader has to allow for its absence.
  if (!notes.empty()) j["notes"] = notes;
  // Texts from file names may hold any bytes: replace what is not UTF-8.
  std::printf("%s\n", j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
}

}  // namespace

int RunStats(const Args& args) {
  CLI::App app{"The grain-size statistics of binned distributions (CSV: lower_um,upper_um,amount).",
               "stats"};
  std::string basis = "volume";
  OutputFormat format = OutputFormat::Text;
  std::vector<std::string> files;
  app.add_option("--basis", basis, "what the amounts measure: volume (default) or number")
      ->check(CLI::IsMember({"volume", "number"}));
  AddFormatOption(
      app, format, {OutputFormat::Text, OutputFormat::Csv, OutputFormat::Json},
      "text (default), csv (a header row, a row per file) or json (an object per line)");
  app.add_option("FILE", files,
                 "class tables (lower_um,upper_um,amount, or two or three plain columns), exports"
                 " of the archive (CSV or JSON lines: every sample), capture files or archived"
                 " samples")
      ->required();
  // With a blank: the records of capture files or saved samples, analysed
  // with the blank taken off.
  FullRecordOptions full;
  AddFullRecordOptions(app, full);
  double tube_dia = 0;
  auto* tube_opt = app.add_option("--tube", tube_dia,
                                  "with --blank: the aperture tube of a capture file, " +
                                      state::TubeChoices() + " (micrometres)")
                       ->check(CheckTube);
  std::string folder = ".";
  app.add_option("--folder", folder, "with --blank: the archive and raw store (default: here)");
  if (std::optional<int> done = ParseOptions(app, args)) return *done;
  // Rules between several options can be checked only once all are parsed, so they follow
  // ParseOptions and end in the same kind of usage error.
  if (std::optional<std::string> why = FullRecordUsage(full)) return UsageError(app, *why);
  // Asks whether the options were given, not what they hold: folder has a default, so its value
  // would not tell "--folder ." from no option.
  if (!full.Any() && (tube_opt->count() > 0 || app.count("--folder") > 0))
    return UsageError(app, "--tube and --folder go with --blank or --volume-ml");
  // Without --tube the pointer stays null, and LoadWithBlank receives it so.
  const state::Tube* tube = tube_opt->count() ? state::FindTube(tube_dia) : nullptr;

  // The IsMember check has let through just two words, so whatever is not "number" is "volume".
  const statistics::Basis kind =
      basis == "number" ? statistics::Basis::Number : statistics::Basis::Volume;
  int status = kAllWell;
  // Shared by all the files and their samples: the CSV header goes out once, and text reports get
  // an empty line between them but none before the first.
  bool first = true;
  // The name as the terminal may show it; the JSON object keeps it exactly.
  const auto write = [&](const std::string& source, const plot::Sample& sample,
                         const std::vector<batch::Field>& further, const std::string& full_notes) {
    const statistics::GrainStatistics& stats = sample.Stats;
    const std::string shown = trail::ShownText(source);
    if (format == OutputFormat::Csv) {
      // A table row has no room for them: the notes go beside it.
      for (const std::string& n : sample.Notes)
        std::fprintf(stderr, "granulog: %s: %s\n", shown.c_str(), n.c_str());
      // The further fields go to CSV and JSON only; the text report carries full_notes in their
      // place.
      WriteCsvRow(shown, statistics::StatisticsColumns(stats), first, further);
    } else if (format == OutputFormat::Json) {
      WriteJson(source, stats, further, sample.Notes);
    } else {
      std::printf("%s%s%s", first ? "" : "\n",
                  statistics::StatisticsText(stats, shown, sample.Notes).c_str(),
                  full_notes.c_str());
    }
    first = false;
    // Flushed after each sample, so that on a terminal or in a common log its result stands before
    // the messages the next file puts on stderr.
    std::fflush(stdout);
  };
  for (const std::string& file : files) {
    if (full.Any()) {
      // With a blank a FILE gives one sample or none, and a failure does not keep the next files
      // from being read.
      if (const std::optional<BlankSource> blanked = LoadWithBlank(file, full, tube, folder))
        write(file, blanked->Sample, FullRecordFields(full, blanked->Prepared),
              FullRecordNotes(blanked->Prepared));
      else
        status = kProblem;
      continue;
    }
    // No tube can be passed on here: --tube without --blank or --volume-ml was turned down above.
    const SourceSamples loaded = LoadSamples(file, kind, std::nullopt);
    // A problem and samples can come together, as when one sample of an export does not read
    // whole, so the samples are written whatever the status.
    if (loaded.Problem) status = kProblem;
    for (const SourceSample& s : loaded.Samples) write(s.Source, s.Sample, {}, "");
  }
  return status;
}

}  // namespace commands
