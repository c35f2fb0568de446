#include "export/sample_rows.h"

#include <nlohmann/json.hpp>

#include "archive/layout.h"
#include "export/sample_statistics.h"
#include "export/sample_text.h"

namespace exporter {
namespace {

// The sample's own fields, in the order both forms give them.
std::vector<std::string> FieldHeader() {
  return {"folder",    "archive_number", "lab_number", "tube_um", "sample_id", "project_id",
          "cruise_id", "requested_by",   "operator",   "date",    "time"};
}

std::vector<tables::Cell> Fields(const ArchivedSample& a) {
  using tables::NumberCell, tables::TextCell;
  const archive::SampleValues& s = a.Sample;
  const std::string tube =
      Utf8Text(s.TubeText.empty() || s.TubeText[0] != ' ' ? s.TubeText : s.TubeText.substr(1));
  return {TextCell(a.Folder),
          NumberCell(std::to_string(s.Number)),
          TextCell(Utf8Text(s.LabNumber)),
          s.TubeDia ? NumberCell(tube) : TextCell(tube),
          TextCell(Utf8Text(s.SampleId)),
          TextCell(Utf8Text(s.ProjectId)),
          TextCell(Utf8Text(s.CruiseId)),
          TextCell(Utf8Text(s.RequestedBy)),
          TextCell(Utf8Text(s.Operator)),
          TextCell(IsoDate(s)),
          TextCell(IsoTime(s))};
}

// An archived number: a number cell when its text reads as one.
tables::Cell ArchivedCell(const archive::ArchivedNumber& n) {
  return {Utf8Text(n.Text), n.Value ? tables::CellKind::Number : tables::CellKind::Text};
}

tables::Cell ClassCell(const ArchivedSample& a, std::size_t k) {
  const std::optional<int> c = ClassNumber(a.Sample, k);
  return tables::NumberCell(c ? std::to_string(*c) : std::string());
}

nlohmann::json Number(const archive::ArchivedNumber& n) {
  if (n.Value) return *n.Value;
  return nullptr;
}

// A percentage in a table cell: the archived text, or 0 for one recovered
// as below 0.1 % (its text is the front of an exponent form, not its value).
tables::Cell PercentCell(const archive::ClassValues& c) {
  return c.Recovered ? tables::NumberCell("0") : ArchivedCell(c.Percent);
}

// "1 12": the rows whose percentage was recovered as below 0.1 %.
std::string RecoveredRowsText(const archive::SampleValues& s) {
  std::string text;
  for (std::size_t k : archive::RecoveredClasses(s))
    text += (text.empty() ? "" : " ") + std::to_string(k);
  return text;
}

}  // namespace

std::vector<std::string> WideHeader() {
  std::vector<std::string> h = FieldHeader();
  for (std::size_t k = 1; k <= archive::SampleRecordLayout::ClassCount; ++k) {
    h.push_back("row" + std::to_string(k) + "_lower_um");
    h.push_back("row" + std::to_string(k) + "_volume_pct");
  }
  h.push_back("recovered_rows");
  for (const std::string& name : StatisticsHeader()) h.push_back(name);
  return h;
}

std::vector<tables::Cell> WideRow(const ArchivedSample& a) {
  std::vector<tables::Cell> row = Fields(a);
  for (std::size_t k = 1; k <= archive::SampleRecordLayout::ClassCount; ++k) {
    if (k <= a.Sample.ReportedClasses) {
      row.push_back(ArchivedCell(a.Sample.Classes[k - 1].Boundary));
      row.push_back(PercentCell(a.Sample.Classes[k - 1]));
    } else {
      row.emplace_back();
      row.emplace_back();
    }
  }
  row.push_back(tables::TextCell(RecoveredRowsText(a.Sample)));
  for (const statistics::Column& c : SampleStatistics(a.Sample))
    row.push_back(statistics::CsvCell(c));
  return row;
}

std::vector<std::string> LongHeader() {
  std::vector<std::string> h = FieldHeader();
  h.insert(h.end(), {"row", "class", "lower_um", "volume_pct", "recovered"});
  return h;
}

std::vector<std::vector<tables::Cell>> LongRows(const ArchivedSample& a) {
  std::vector<std::vector<tables::Cell>> rows;
  const std::vector<tables::Cell> fields = Fields(a);
  for (std::size_t k = 1; k <= a.Sample.ReportedClasses; ++k) {
    std::vector<tables::Cell> row = fields;
    row.push_back(tables::NumberCell(std::to_string(k)));
    row.push_back(ClassCell(a, k));
    row.push_back(ArchivedCell(a.Sample.Classes[k - 1].Boundary));
    row.push_back(PercentCell(a.Sample.Classes[k - 1]));
    row.push_back(tables::NumberCell(a.Sample.Classes[k - 1].Recovered ? "1" : "0"));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string JsonLine(const ArchivedSample& a) {
  const std::vector<std::string> names = FieldHeader();
  const std::vector<tables::Cell> values = Fields(a);
  nlohmann::ordered_json j;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == "archive_number") {
      j[names[i]] = a.Sample.Number;
    } else if (names[i] == "tube_um" && a.Sample.TubeDia) {
      j[names[i]] = *a.Sample.TubeDia;
    } else if ((names[i] == "date" || names[i] == "time") && values[i].Value.empty()) {
      j[names[i]] = nullptr;
    } else {
      j[names[i]] = values[i].Value;
    }
  }
  if (!a.Sample.Date) j["date_stored"] = Utf8Text(a.Sample.DateText);
  if (!a.Sample.Time) j["time_stored"] = Utf8Text(a.Sample.TimeText);
  nlohmann::ordered_json classes = nlohmann::ordered_json::array();
  for (std::size_t k = 1; k <= a.Sample.ReportedClasses; ++k) {
    const archive::ClassValues& c = a.Sample.Classes[k - 1];
    nlohmann::ordered_json e;
    const std::optional<int> number = ClassNumber(a.Sample, k);
    e["class"] = number ? nlohmann::ordered_json(*number) : nlohmann::ordered_json(nullptr);
    e["lower_um"] = Number(c.Boundary);
    e["lower_um_text"] = Utf8Text(c.Boundary.Text);
    e["volume_pct"] = Number(c.Percent);
    e["volume_pct_text"] = Utf8Text(c.Percent.Text);
    if (c.Recovered) e["recovered"] = true;
    classes.push_back(std::move(e));
  }
  j["classes"] = std::move(classes);
  if (const std::vector<std::size_t> rows = archive::RecoveredClasses(a.Sample); !rows.empty())
    j["recovered_rows"] = rows;
  j["statistics"] = statistics::ColumnsJson(SampleStatistics(a.Sample));
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace exporter
