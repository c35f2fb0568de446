// granulog stats: the grain-size statistics of binned distributions given as
// CSV files.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_options.h"
#include "command_functions.h"
#include "sample_source.h"
#include "statistics/number_format.h"
#include "statistics/statistics_columns.h"
#include "statistics/statistics_report.h"
#include "tables/csv.h"

namespace commands {
namespace {

std::string ValueText(const statistics::Column& c) {
  if (const double* v = std::get_if<double>(&c.Value)) return statistics::ExactText(*v);
  if (const std::string* t = std::get_if<std::string>(&c.Value)) return *t;
  return "";
}

void WriteCsvRow(const std::string& source, const std::vector<statistics::Column>& cols,
                 bool header) {
  std::string line;
  if (header) {
    line = "source";
    for (const auto& c : cols) line += "," + c.Name;
    std::printf("%s\r\n", line.c_str());
  }
  line = tables::CsvField(source);
  for (const auto& c : cols) line += "," + tables::CsvField(ValueText(c));
  std::printf("%s\r\n", line.c_str());
}

void WriteJson(const std::string& source, const statistics::GrainStatistics& st,
               const std::vector<std::string>& notes) {
  const std::vector<statistics::Column> columns = statistics::StatisticsColumns(st);
  nlohmann::ordered_json units = nlohmann::ordered_json::object();
  for (const statistics::Column& c : columns)
    if (!c.Unit.empty()) units[c.Name] = c.Unit;
  nlohmann::ordered_json j;
  j["source"] = source;
  j["statistics"] = statistics::ColumnsJson(columns);
  j["units"] = units;
  j["conventions"] = statistics::ConventionNotes();
  if (!notes.empty()) j["notes"] = notes;
  // Texts from file names may hold any bytes: replace what is not UTF-8.
  std::printf("%s\n", j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
}

}  // namespace

int RunStats(const Args& args) {
  CLI::App app{"The grain-size statistics of binned distributions (CSV: lower_um,upper_um,amount).",
               "stats"};
  std::string basis = "volume", format = "text";
  std::vector<std::string> files;
  app.add_option("--basis", basis, "what the amounts measure: volume (default) or number")
      ->check(CLI::IsMember({"volume", "number"}));
  app.add_option("--format", format,
                 "text (default), csv (a header row, a row per file) or json (an object per line)")
      ->check(CLI::IsMember({"text", "csv", "json"}));
  app.add_option("FILE", files, "CSV files with a header row lower_um,upper_um,amount")->required();
  if (std::optional<int> done = ParseOptions(app, args)) return *done;

  const statistics::Basis kind =
      basis == "number" ? statistics::Basis::Number : statistics::Basis::Volume;
  int status = kAllWell;
  bool first = true;
  for (const std::string& file : files) {
    bool archive_problem = false;
    const std::optional<plot::Sample> s =
        LoadSample(file, kind, std::nullopt, ".", &archive_problem);
    if (archive_problem) status = kProblem;
    if (!s) {
      status = kProblem;
      continue;
    }
    if (format == "csv") {
      // A table row has no room for them: the notes go beside it.
      for (const std::string& n : s->Notes)
        std::fprintf(stderr, "granulog: %s: %s\n", file.c_str(), n.c_str());
      WriteCsvRow(file, statistics::StatisticsColumns(s->Stats), first);
    } else if (format == "json") {
      WriteJson(file, s->Stats, s->Notes);
    } else {
      std::printf("%s%s", first ? "" : "\n",
                  statistics::StatisticsText(s->Stats, file, s->Notes).c_str());
    }
    first = false;
    std::fflush(stdout);
  }
  return status;
}

}  // namespace commands
