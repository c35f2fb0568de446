#include "batch/formats.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

#include "batch/header_date.h"
#include "statistics/statistics_columns.h"
#include "tables/csv.h"
#include "text/cp437.h"

namespace batch {

namespace {

const analysis::SizeResult& Sizes(const FileResult& f) { return f.Sample.Sizes; }

// A decoded header text without the blanks around it.
std::string Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

// The class number of a row, or 0 for a row the tube does not report.
int RowClass(const FileResult& f, int row) {
  const state::ClassRange classes = f.Tube->Range();
  return classes.HasRow(row) ? classes.ClassOfRow(row) : 0;
}

template <typename T>
std::string Shortest(T v) {
  char buf[64];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// The grain-size statistics of the file's result table, at the full
// precision of its volume percentages.
std::vector<statistics::Column> Statistics(const FileResult& f) {
  return statistics::ResultTableColumns(Sizes(f).TaResTable, *f.Tube);
}

}  // namespace

std::string ShortestText(float v) { return Shortest(v); }
std::string ShortestText(double v) { return Shortest(v); }

const std::vector<Column>& SampleColumns() {
  static const std::vector<Column> columns = {
      {"file", [](const FileResult& f) -> Value { return f.Name; }},
      {"tube_um", [](const FileResult& f) -> Value { return f.Tube->Diameter; }},
      {"analysis_date", [](const FileResult& f) -> Value { return Trim(f.Sample.MsHdr[1]); }},
      {"analysis_date_iso",
       [](const FileResult& f) -> Value {
         const std::optional<std::string> iso = HeaderDateIso(f.Sample.MsHdr[1]);
         return iso ? Value(*iso) : Value();
       }},
      {"orifice_um", [](const FileResult& f) -> Value { return Sizes(f).ApDia; }},
      {"kc", [](const FileResult& f) -> Value { return Sizes(f).Settings.Kc; }},
      {"channels", [](const FileResult& f) -> Value { return Sizes(f).Settings.NumChan; }},
      {"aperture_current",
       [](const FileResult& f) -> Value { return Sizes(f).Settings.ApCurrent; }},
      {"gain", [](const FileResult& f) -> Value { return Sizes(f).Settings.Gain; }},
      {"total_count", [](const FileResult& f) -> Value { return Sizes(f).Volumes.TotCount; }},
      {"total_volume_um3", [](const FileResult& f) -> Value { return Sizes(f).Volumes.TotVol; }},
      {"total_population", [](const FileResult& f) -> Value { return Sizes(f).TotPop; }},
  };
  return columns;
}

const std::vector<ClassColumn>& ClassColumns() {
  static const std::vector<ClassColumn> columns = {
      {"class",
       [](const FileResult& f, int row) -> Value {
         const int c = RowClass(f, row);
         return c == 0 ? Value() : Value(static_cast<long long>(c));
       }},
      {"lower_um",
       [](const FileResult& f, int row) -> Value {
         if (RowClass(f, row) == 0) return {};
         return Sizes(f).TaResTable[static_cast<std::size_t>(row)].LowerBound;
       }},
      {"volume_pct",
       [](const FileResult& f, int row) -> Value {
         if (RowClass(f, row) == 0) return {};
         return Sizes(f).TaResTable[static_cast<std::size_t>(row)].VolumePct;
       }},
      {"population",
       [](const FileResult& f, int row) -> Value {
         const int c = RowClass(f, row);
         if (c == 0) return {};
         return Sizes(f).TaResPop[static_cast<std::size_t>(c)];
       }},
  };
  return columns;
}

std::string TextReport(const FileResult& file) {
  return file.Name + "\n" + SummaryText(file) + ResultBlockText(file);
}

std::string CsvHeading(const std::vector<std::string>& further) {
  std::string line;
  for (const Column& c : SampleColumns()) {
    if (!line.empty()) line += ',';
    line += c.Name;
  }
  for (int row = 1; row <= state::MostReportedClasses(); ++row) {
    for (const ClassColumn& c : ClassColumns()) {
      line += ',';
      line += c.Name;
      line += '_';
      line += std::to_string(row);
    }
  }
  for (const statistics::Column& c : statistics::NotComputedColumns()) {
    line += ',';
    line += c.Name;
  }
  for (const std::string& name : further) line += ',' + tables::CsvField(name);
  line += "\r\n";
  return line;
}

std::string CsvRow(const FileResult& file, const std::vector<Field>& further) {
  std::string line;
  bool first = true;
  for (const Column& c : SampleColumns()) {
    if (!first) line += ',';
    tables::AppendCsvValue(line, c.Of(file));
    first = false;
  }
  for (int row = 1; row <= state::MostReportedClasses(); ++row) {
    for (const ClassColumn& c : ClassColumns()) {
      line += ',';
      tables::AppendCsvValue(line, c.Of(file, row));
    }
  }
  for (const statistics::Column& c : Statistics(file)) {
    line += ',';
    tables::AppendCsvValue(line, c.Value);
  }
  for (const Field& f : further) {
    line += ',';
    tables::AppendCsvValue(line, f.Value);
  }
  line += "\r\n";
  return line;
}

std::string JsonLine(const FileResult& file, const std::vector<Field>& further) {
  nlohmann::ordered_json j;
  for (const Column& c : SampleColumns()) j[std::string(c.Name)] = tables::JsonValue(c.Of(file));
  nlohmann::ordered_json classes = nlohmann::ordered_json::array();
  for (int row = 1; row <= file.Tube->ReportedClasses(); ++row) {
    nlohmann::ordered_json one;
    for (const ClassColumn& c : ClassColumns())
      one[std::string(c.Name)] = tables::JsonValue(c.Of(file, row));
    classes.push_back(std::move(one));
  }
  j["classes"] = std::move(classes);
  nlohmann::ordered_json header = nlohmann::ordered_json::array();
  for (int i = 1; i <= 48; ++i) {
    const auto k = static_cast<std::size_t>(i);
    header.push_back({{"entry", i},
                      {"label", text::Cp437ToUtf8(file.Sample.MsLabel()[k])},
                      {"value", text::Cp437ToUtf8(file.Sample.MsHdr[k])}});
  }
  j["header"] = std::move(header);
  j["statistics"] = statistics::ColumnsJson(Statistics(file));
  for (const Field& f : further) j[f.Name] = tables::JsonValue(f.Value);
  // A file name that is not UTF-8 keeps its place, with replacement marks.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace batch
