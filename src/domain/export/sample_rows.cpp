#include "export/sample_rows.h"

#include "archive/layout.h"
#include "export/json_text.h"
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

void AppendNumber(std::string& out, const archive::ArchivedNumber& n) {
  if (n.Value)
    AppendJsonNumber(out, *n.Value);
  else
    out += "null";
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
  static const std::size_t width = WideHeader().size();
  row.reserve(width);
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
  for (const statistics::ColumnValue& v : SampleStatisticValues(a.Sample))
    row.push_back(statistics::CsvCell(v));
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
  std::string line;
  AppendJsonLine(line, a);
  return line;
}

void AppendJsonLine(std::string& out, const ArchivedSample& a) {
  const archive::SampleValues& s = a.Sample;
  static const std::vector<std::string> names = FieldHeader();
  const std::vector<tables::Cell> values = Fields(a);
  out += '{';
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += ',';
    AppendJsonKey(out, names[i]);
    if (names[i] == "archive_number") {
      AppendJsonInteger(out, s.Number);
    } else if (names[i] == "tube_um" && s.TubeDia) {
      AppendJsonInteger(out, *s.TubeDia);
    } else if ((names[i] == "date" || names[i] == "time") && values[i].Value.empty()) {
      out += "null";
    } else {
      AppendJsonString(out, values[i].Value);
    }
  }
  if (!s.Date) {
    out += ',';
    AppendJsonKey(out, "date_stored");
    AppendJsonString(out, Utf8Text(s.DateText));
  }
  if (!s.Time) {
    out += ',';
    AppendJsonKey(out, "time_stored");
    AppendJsonString(out, Utf8Text(s.TimeText));
  }
  out += ",\"classes\":[";
  for (std::size_t k = 1; k <= s.ReportedClasses; ++k) {
    const archive::ClassValues& c = s.Classes[k - 1];
    if (k > 1) out += ',';
    out += "{\"class\":";
    if (const std::optional<int> number = ClassNumber(s, k))
      AppendJsonInteger(out, *number);
    else
      out += "null";
    out += ",\"lower_um\":";
    AppendNumber(out, c.Boundary);
    out += ",\"lower_um_text\":";
    AppendJsonString(out, Utf8Text(c.Boundary.Text));
    out += ",\"volume_pct\":";
    AppendNumber(out, c.Percent);
    out += ",\"volume_pct_text\":";
    AppendJsonString(out, Utf8Text(c.Percent.Text));
    if (c.Recovered) out += ",\"recovered\":true";
    out += '}';
  }
  out += ']';
  if (const std::vector<std::size_t> rows = archive::RecoveredClasses(s); !rows.empty()) {
    out += ",\"recovered_rows\":[";
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (i > 0) out += ',';
      AppendJsonInteger(out, static_cast<long long>(rows[i]));
    }
    out += ']';
  }
  out += ",\"statistics\":{";
  const std::vector<std::string>& stat_names = StatisticsHeader();
  const std::vector<statistics::ColumnValue> stats = SampleStatisticValues(s);
  for (std::size_t i = 0; i < stats.size(); ++i) {
    if (i > 0) out += ',';
    AppendJsonKey(out, stat_names[i]);
    if (const double* x = std::get_if<double>(&stats[i]))
      AppendJsonNumber(out, *x);
    else if (const std::string* t = std::get_if<std::string>(&stats[i]))
      AppendJsonString(out, *t);
    else
      out += "null";
  }
  out += "}}";
}

}  // namespace exporter
