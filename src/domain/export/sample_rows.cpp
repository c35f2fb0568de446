#include "export/sample_rows.h"

#include "archive/layout.h"
#include "export/json_text.h"
#include "export/sample_statistics.h"
#include "export/sample_text.h"

namespace exporter {
namespace {

using tables::Value;

// The sample's own fields, in the order both forms and the JSON object
// give them.
const std::vector<std::string>& FieldHeader() {
  static const std::vector<std::string> names = {
      "folder",    "archive_number", "lab_number", "tube_um", "sample_id", "project_id",
      "cruise_id", "requested_by",   "operator",   "date",    "time"};
  return names;
}

// A date or time text, none when the stored one is not a date or time.
Value DateValue(std::string text) {
  if (text.empty()) return {};
  return tables::Date{std::move(text)};
}

// The values of FieldHeader(), each given to put in turn.
template <typename Put>
void Fields(const ArchivedSample& a, Put&& put) {
  const archive::SampleValues& s = a.Sample;
  std::string tube =
      Utf8Text(s.TubeText.empty() || s.TubeText[0] != ' ' ? s.TubeText : s.TubeText.substr(1));
  put(Value(a.Folder));
  put(Value(s.Number));
  put(Value(Utf8Text(s.LabNumber)));
  // The tube as stored, a whole number where it reads as a tube's diameter.
  if (s.TubeDia)
    put(Value(tables::StoredNumber{std::move(tube), static_cast<long long>(*s.TubeDia)}));
  else
    put(Value(std::move(tube)));
  put(Value(Utf8Text(s.SampleId)));
  put(Value(Utf8Text(s.ProjectId)));
  put(Value(Utf8Text(s.CruiseId)));
  put(Value(Utf8Text(s.RequestedBy)));
  put(Value(Utf8Text(s.Operator)));
  put(DateValue(IsoDate(s)));
  put(DateValue(IsoTime(s)));
}

// An archived number in a table: its text as stored, a number where it
// reads as one.
Value Archived(const archive::ArchivedNumber& n) {
  if (n.Value) return tables::StoredNumber{Utf8Text(n.Text), *n.Value};
  return Utf8Text(n.Text);
}

// The number of an archived number alone: none when its text is not a
// plain decimal.
Value NumberOnly(const archive::ArchivedNumber& n) { return n.Value ? Value(*n.Value) : Value(); }

// A percentage in a table cell: the archived text, or 0 for one recovered
// as below 0.1 % (its text is the front of an exponent form, not its value).
Value Percent(const archive::ClassValues& c) {
  return c.Recovered ? Value(tables::StoredNumber{"0", 0.0}) : Archived(c.Percent);
}

// The TA II class of row k, none for a tube the program does not know.
Value ClassValue(const archive::SampleValues& s, std::size_t k) {
  const std::optional<int> c = ClassNumber(s, k);
  return c ? Value(static_cast<long long>(*c)) : Value();
}

// "1 12": the rows whose percentage was recovered as below 0.1 %.
std::string RecoveredRowsText(const archive::SampleValues& s) {
  std::string text;
  for (std::size_t k : archive::RecoveredClasses(s))
    text += (text.empty() ? "" : " ") + std::to_string(k);
  return text;
}

// The values of WideHeader(), each given to put in turn.
template <typename Put>
void WideValues(const ArchivedSample& a, Put&& put) {
  Fields(a, put);
  for (std::size_t k = 1; k <= archive::SampleRecordLayout::ClassCount; ++k) {
    if (k <= a.Sample.ReportedClasses) {
      put(Archived(a.Sample.Classes[k - 1].Boundary));
      put(Percent(a.Sample.Classes[k - 1]));
    } else {
      put(Value());
      put(Value());
    }
  }
  put(Value(RecoveredRowsText(a.Sample)));
  for (statistics::ColumnValue& v : SampleStatisticValues(a.Sample)) put(std::move(v));
}

// The value put onto the end of a row.
void Push(std::vector<tables::Cell>& row, Value&& v) {
  row.emplace_back();
  row.back().Value = std::move(v);
}

// "name": as JSON has it, for each of the names.
std::vector<std::string> JsonKeys(const std::vector<std::string>& names) {
  std::vector<std::string> keys;
  for (const std::string& n : names) AppendJsonKey(keys.emplace_back(), n);
  return keys;
}

// A JSON object's members, one per key (as JsonKeys makes it) and value in
// turn.
class JsonMembers {
 public:
  explicit JsonMembers(std::string& out) : out_(out) {}
  void operator()(std::string_view key, const Value& v) {
    if (!first_) out_ += ',';
    first_ = false;
    out_ += key;
    AppendJsonValue(out_, v);
  }

 private:
  std::string& out_;
  bool first_ = true;
};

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
  static const std::size_t width = WideHeader().size();
  std::vector<tables::Cell> row;
  row.reserve(width);
  WideValues(a, [&](Value&& v) { Push(row, std::move(v)); });
  return row;
}

void AppendWideCsv(std::string& out, const ArchivedSample& a) {
  bool first = true;
  WideValues(a, [&](const Value& v) {
    if (!std::exchange(first, false)) out += ',';
    tables::AppendCsvValue(out, v);
  });
  out += "\r\n";
}

std::vector<std::string> LongHeader() {
  std::vector<std::string> h = FieldHeader();
  h.insert(h.end(), {"row", "class", "lower_um", "volume_pct", "recovered"});
  return h;
}

std::vector<std::vector<tables::Cell>> LongRows(const ArchivedSample& a) {
  std::vector<std::vector<tables::Cell>> rows;
  std::vector<tables::Cell> fields;
  Fields(a, [&](Value&& v) { Push(fields, std::move(v)); });
  for (std::size_t k = 1; k <= a.Sample.ReportedClasses; ++k) {
    const archive::ClassValues& c = a.Sample.Classes[k - 1];
    std::vector<tables::Cell> row = fields;
    Push(row, static_cast<long long>(k));
    Push(row, ClassValue(a.Sample, k));
    Push(row, Archived(c.Boundary));
    Push(row, Percent(c));
    Push(row, c.Recovered ? 1LL : 0LL);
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
  static const std::vector<std::string> field_keys = JsonKeys(FieldHeader());
  static const std::vector<std::string> class_keys =
      JsonKeys({"class", "lower_um", "lower_um_text", "volume_pct", "volume_pct_text"});
  static const std::vector<std::string> statistic_keys = JsonKeys(StatisticsHeader());
  out += '{';
  JsonMembers sample(out);
  std::size_t i = 0;
  Fields(a, [&](const Value& v) { sample(field_keys[i++], v); });
  if (!s.Date) sample("\"date_stored\":", Utf8Text(s.DateText));
  if (!s.Time) sample("\"time_stored\":", Utf8Text(s.TimeText));
  out += ",\"classes\":[";
  for (std::size_t k = 1; k <= s.ReportedClasses; ++k) {
    const archive::ClassValues& c = s.Classes[k - 1];
    if (k > 1) out += ',';
    out += '{';
    JsonMembers one(out);
    one(class_keys[0], ClassValue(s, k));
    one(class_keys[1], NumberOnly(c.Boundary));
    one(class_keys[2], Utf8Text(c.Boundary.Text));
    one(class_keys[3], NumberOnly(c.Percent));
    one(class_keys[4], Utf8Text(c.Percent.Text));
    if (c.Recovered) out += ",\"recovered\":true";
    out += '}';
  }
  out += ']';
  if (const std::vector<std::size_t> rows = archive::RecoveredClasses(s); !rows.empty()) {
    out += ",\"recovered_rows\":[";
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (r > 0) out += ',';
      AppendJsonValue(out, static_cast<long long>(rows[r]));
    }
    out += ']';
  }
  out += ",\"statistics\":{";
  JsonMembers stats(out);
  std::size_t at = 0;
  for (const statistics::ColumnValue& v : SampleStatisticValues(s)) stats(statistic_keys[at++], v);
  out += "}}";
}

}  // namespace exporter
