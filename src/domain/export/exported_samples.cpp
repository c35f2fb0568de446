/*
 * Turns the text of an export back into samples with their class tables, from JSON lines or from a
 * wide or long CSV. The entry point at the end picks the form from the first character and the
 * header, then one reader goes through the text. All forms share the same number checks, which
 * yield nullopt for a value that does not fit. A sample joins the result only once all its classes
 * have been read; otherwise a problem with its line number is recorded and reading goes on with
 * the next.
 */
#include "export/exported_samples.h"

#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <tuple>

#include "archive/layout.h"
#include "tables/csv_reading.h"

namespace exporter {
namespace {

// The highest row a sample may fill. Classes are placed at Rows[1] to Rows[kRows], so an index is
// checked against this before it is used.
constexpr std::size_t kRows = archive::SampleRecordLayout::ClassCount;

// Changes ASCII letters only, so the bytes of UTF-8 text stay as they are and the locale plays no
// part.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// A text cell as written: a spreadsheet's guard quote before a text that
// would read as a formula is not part of it.
std::string Unguarded(const std::string& text) {
  // '-12 becomes -12, while 'abc keeps its quote because no formula character follows it.
  if (text.size() >= 2 && text[0] == '\'' &&
      std::string_view("=+-@\t\r").find(text[1]) != std::string_view::npos)
    return text.substr(1);
  return text;
}

// A number the archive could have stored: a single-precision value.
std::optional<float> Single(std::optional<double> v) {
  // The comparison is negated so that NaN, which fails every comparison, is refused too. A value
  // such as 1e39 is stopped here, before a cast that float could not hold.
  if (!v || !(std::fabs(*v) <= std::numeric_limits<float>::max())) return std::nullopt;
  return static_cast<float>(*v);
}

// An archive number: a whole number from 1.
std::optional<long long> ArchiveNumber(std::optional<double> v) {
  // The range is tested before the cast, so the value fits. 12.5 is refused because its floor is
  // 12; 0 and NaN fail the range test.
  if (!v || !(*v >= 1 && *v <= 1e9) || *v != std::floor(*v)) return std::nullopt;
  return static_cast<long long>(*v);
}

// A merged sample that export wrote beside the archived ones has no
// archive number and its name, "merge of ...", for its lab number. Its
// classes are of two tubes, more than an archived sample's, and it is not
// read back: its own file (what granulog merge wrote) is.
bool MergedSample(const std::string& archive_number, const std::string& lab_number) {
  // Both conditions are needed: an archived sample whose lab number happens to begin with "merge
  // of " has an archive number and is still read.
  return archive_number.empty() && lab_number.starts_with("merge of ");
}
std::string MergedProblem(const std::string& lab_number) {
  return lab_number +
         ": a merged sample is not read back from an export: give the file that "
         "granulog merge wrote";
}

std::string Name(const ExportedSample& s) {
  return "sample " + std::to_string(s.Number) +
         (s.LabNumber.empty() ? "" : " (" + s.LabNumber + ")");
}

// The columns of a CSV export, by name.
class Columns {
 public:
  // Header names are trimmed and lower-cased, so lookups must use lower-case names. When a name
  // occurs twice, emplace keeps the first column.
  explicit Columns(const tables::CsvRow& header) {
    for (std::size_t f = 0; f < header.Fields.size(); ++f)
      at_.emplace(Lower(tables::Trimmed(header.Fields[f])), f);
    width_ = header.Fields.size();
  }
  bool Has(const std::string& name) const { return at_.count(name) != 0; }
  std::size_t Width() const { return width_; }
  // The trimmed field of the column, empty when the header has no such column.
  std::string Field(const tables::CsvRow& r, const std::string& name) const {
    const auto it = at_.find(name);
    return it == at_.end() || it->second >= r.Fields.size() ? std::string()
                                                            : tables::Trimmed(r.Fields[it->second]);
  }

 private:
  std::map<std::string, std::size_t> at_;
  std::size_t width_ = 0;
};

// Reads the data rows of either CSV form into out. The columns and out are held by reference and
// must outlive the reader. For each row, Fields runs first, as it checks the width and fills the
// number and lab number that Name puts into later messages.
class CsvReader {
 public:
  CsvReader(const Columns& columns, char separator, ExportedSamples& out)
      : columns_(columns), separator_(separator), out_(out) {}

  void Problem(int line, std::string message) {
    out_.Problems.push_back({line, std::move(message)});
  }

  // The sample's own fields; false (with a problem) when they do not read.
  bool Fields(const tables::CsvRow& r, ExportedSample& s) {
    // A field too many or too few would shift the cells after it under the wrong headers, so the
    // row is refused before any cell is read.
    if (r.Fields.size() != columns_.Width()) {
      Problem(r.Line, "the row has " + std::to_string(r.Fields.size()) + " fields, the header " +
                          std::to_string(columns_.Width()));
      return false;
    }
    s.Line = r.Line;
    s.Folder = Unguarded(columns_.Field(r, "folder"));
    s.LabNumber = Unguarded(columns_.Field(r, "lab_number"));
    const std::string number = columns_.Field(r, "archive_number");
    // Tested before the archive number is read, or the empty number would be reported as a bad one
    // instead.
    if (MergedSample(number, s.LabNumber)) {
      // Said once, at its first row.
      if (merged_.insert(s.Folder + '\n' + s.LabNumber).second)
        Problem(r.Line, MergedProblem(s.LabNumber));
      return false;
    }
    const std::optional<long long> n = ArchiveNumber(tables::CsvNumber(number, separator_));
    if (!n) {
      Problem(r.Line, "archive_number '" + number + "' is not an archive number");
      return false;
    }
    s.Number = *n;
    // A tube diameter that is missing or does not read leaves TubeDia empty and does not refuse
    // the sample.
    s.TubeDia = Single(tables::CsvNumber(columns_.Field(r, "tube_um"), separator_));
    return true;
  }

  // Row k of the sample from its lower boundary and volume % texts.
  bool Class(int line, ExportedSample& s, std::size_t k, const std::string& lower,
             const std::string& pct) {
    const std::optional<float> l = Single(tables::CsvNumber(lower, separator_));
    const std::optional<float> p = Single(tables::CsvNumber(pct, separator_));
    // Tested after narrowing to float, so a tiny value that becomes 0 is refused as well. Long
    // relies on this: a LowerBound of 0 there means that the row is not filled yet.
    if (!l || *l <= 0.0) {
      Problem(line, Name(s) + ": row " + std::to_string(k) + ": lower_um '" + lower +
                        "' is not a class boundary");
      return false;
    }
    if (!p || *p < 0.0) {
      Problem(line, Name(s) + ": row " + std::to_string(k) + ": volume_pct '" + pct +
                        "' is not a percentage");
      return false;
    }
    s.Rows[k] = {*l, *p};
    return true;
  }

  void Wide(const std::vector<tables::CsvRow>& records) {
    // Record 0 is the header, so the samples start at 1.
    for (std::size_t i = 1; i < records.size(); ++i) {
      const tables::CsvRow& r = records[i];
      ExportedSample s;
      if (!Fields(r, s)) continue;
      bool ok = true;
      std::size_t classes = 0;
      for (std::size_t k = 1; ok && k <= kRows; ++k) {
        const std::string row = "row" + std::to_string(k);
        const std::string lower = columns_.Field(r, row + "_lower_um");
        const std::string pct = columns_.Field(r, row + "_volume_pct");
        // Only a pair of empty cells is skipped; if just one is empty, the pair goes on to Class,
        // which checks both.
        if (lower.empty() && pct.empty()) continue;  // past the reported classes
        // The filled rows must run from 1 without a gap. With rows 1 and 2 filled, 3 empty and 4
        // filled, classes is 2 at k = 4, and 2 + 1 is not 4.
        if (classes + 1 != k) {
          Problem(r.Line, Name(s) + ": row " + std::to_string(k) + " follows an empty row");
          ok = false;
        } else {
          ok = Class(r.Line, s, k, lower, pct);
          ++classes;
        }
      }
      if (ok && classes == 0) {
        Problem(r.Line, Name(s) + ": no class");
        ok = false;
      }
      if (ok) out_.Samples.push_back(std::move(s));
    }
  }

  // One row per sample and class, in any order: a sample is its folder and
  // archive number, its classes placed by their row number.
  void Long(const std::vector<tables::CsvRow>& records) {
    // A sample being put together from its rows. Once Ok is false its later rows are skipped, so a
    // sample gives one class problem at most.
    struct Gathered {
      ExportedSample Sample;
      std::size_t Classes = 0;
      bool Ok = true;
    };
    // The vector keeps the samples in the order they first appear; the map only finds their
    // position by folder and number.
    std::vector<Gathered> samples;
    std::map<std::tuple<std::string, long long>, std::size_t> index;
    for (std::size_t i = 1; i < records.size(); ++i) {
      const tables::CsvRow& r = records[i];
      ExportedSample fields;
      if (!Fields(r, fields)) continue;
      // samples.size() is the position the new sample will take if the key is new; for a known
      // key, emplace changes nothing and returns the stored position.
      const auto [at, added] =
          index.emplace(std::tuple(fields.Folder, fields.Number), samples.size());
      // The key was copied from fields above, so moving them is harmless. Lab number, tube and
      // line stay those of the sample's first row.
      if (added) samples.push_back({std::move(fields)});
      Gathered& g = samples[at->second];
      if (!g.Ok) continue;
      const std::string row = columns_.Field(r, "row");
      const std::optional<double> k = tables::CsvNumber(row, separator_);
      if (!k || *k < 1 || *k > static_cast<double>(kRows) || *k != static_cast<int>(*k)) {
        Problem(r.Line, Name(g.Sample) + ": row '" + row + "' is not a class row (1 to " +
                            std::to_string(kRows) + ")");
        g.Ok = false;
        continue;
      }
      const std::size_t n = static_cast<std::size_t>(*k);
      // Class never stores a boundary of 0, so any other value shows that this row was filled
      // before.
      if (g.Sample.Rows[n].LowerBound != 0.0f) {
        Problem(r.Line, Name(g.Sample) + ": row " + row + " is given twice");
        g.Ok = false;
        continue;
      }
      g.Ok = Class(r.Line, g.Sample, n, columns_.Field(r, "lower_um"),
                   columns_.Field(r, "volume_pct"));
      ++g.Classes;
    }
    for (Gathered& g : samples) {
      if (!g.Ok) continue;
      // The rows are distinct, so n of them are whole exactly when 1 to n are all filled. Rows 1,
      // 2 and 4 give Classes 3, and row 3 is found missing.
      for (std::size_t k = 1; k <= g.Classes; ++k)
        if (g.Sample.Rows[k].LowerBound == 0.0f) {
          Problem(g.Sample.Line, Name(g.Sample) + ": row " + std::to_string(k) + " is missing");
          g.Ok = false;
          break;
        }
      if (g.Ok) out_.Samples.push_back(std::move(g.Sample));
    }
  }

 private:
  const Columns& columns_;
  char separator_;
  ExportedSamples& out_;
  std::set<std::string> merged_;  // the merged samples said
};

// A JSON number of the object, or nullopt.
std::optional<double> JsonNumber(const nlohmann::json& j, const char* name) {
  if (!j.is_object()) return std::nullopt;
  const auto it = j.find(name);
  // A number given as a string is not converted; it counts as absent.
  if (it == j.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

std::string JsonText(const nlohmann::json& j, const char* name) {
  if (!j.is_object()) return {};
  const auto it = j.find(name);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void ReadJsonLines(std::string_view text, ExportedSamples& out) {
  int line = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    // Blank lines are counted before they are skipped, so the numbers in problems match the lines
    // of the text.
    ++line;
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view one = text.substr(at, end - at);
    at = end + 1;
    if (one.find_first_not_of(" \t\r") == std::string_view::npos) continue;
    // The last argument turns exceptions off: a line that does not parse comes back as a discarded
    // value, and the lines after it are still read.
    const nlohmann::json j = nlohmann::json::parse(one, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      out.Problems.push_back({line, "not a JSON object"});
      continue;
    }
    ExportedSample s;
    s.Line = line;
    s.Folder = JsonText(j, "folder");
    s.LabNumber = JsonText(j, "lab_number");
    const std::optional<long long> n = ArchiveNumber(JsonNumber(j, "archive_number"));
    // The number is already known to be missing here, so an empty one is passed and the kind and
    // the name decide.
    if (!n && JsonText(j, "kind") == "merge" && MergedSample("", s.LabNumber)) {
      out.Problems.push_back({line, MergedProblem(s.LabNumber)});
      continue;
    }
    if (!n) {
      out.Problems.push_back({line, "archive_number is not an archive number"});
      continue;
    }
    s.Number = *n;
    s.TubeDia = Single(JsonNumber(j, "tube_um"));
    const auto classes = j.find("classes");
    // The upper limit keeps k within the table when the classes are stored below.
    if (classes == j.end() || !classes->is_array() || classes->empty() || classes->size() > kRows) {
      out.Problems.push_back({line, Name(s) + ": classes is not a list of 1 to " +
                                        std::to_string(kRows) + " classes"});
      continue;
    }
    bool ok = true;
    for (std::size_t k = 1; ok && k <= classes->size(); ++k) {
      // The list counts from 0 and the table from 1, so class 1 is element 0.
      const nlohmann::json& c = (*classes)[k - 1];
      const std::optional<float> l = Single(JsonNumber(c, "lower_um"));
      const std::optional<float> p = Single(JsonNumber(c, "volume_pct"));
      if (!l || *l <= 0.0 || !p || *p < 0.0) {
        // The boundary is named first if both values fail. A companion text such as lower_um_text,
        // when the object has one, is quoted in the message.
        const std::string what = !l || *l <= 0.0 ? "lower_um" : "volume_pct";
        const std::string stored = JsonText(c, (what + "_text").c_str());
        out.Problems.push_back({line, Name(s) + ": class " + std::to_string(k) + ": " + what +
                                          (stored.empty() ? "" : " '" + stored + "'") +
                                          " is not a number"});
        ok = false;
        continue;
      }
      s.Rows[k] = {*l, *p};
    }
    if (ok) out.Samples.push_back(std::move(s));
  }
}

}  // namespace

std::optional<ExportedSamples> ReadExportedSamples(std::string_view text) {
  // A UTF-8 byte order mark would hide the opening brace or become part of the first column's
  // name.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  ExportedSamples out;
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  // The whole text is passed on, leading blank lines included, so that the line numbers stay
  // right. A text that begins with "[" goes on to the CSV test.
  if (first != std::string_view::npos && text[first] == '{') {
    ReadJsonLines(text, out);
    return out;
  }
  const char separator = tables::DetectSeparator(text);
  const tables::CsvText csv = tables::SplitCsv(text, separator);
  if (csv.Records.empty()) return std::nullopt;
  const Columns columns(csv.Records.front());
  const bool wide = columns.Has("row1_lower_um") && columns.Has("row1_volume_pct");
  const bool tidy = columns.Has("row") && columns.Has("lower_um") && columns.Has("volume_pct");
  // The header is judged before the parse error, so a text that is not an export gives nullopt
  // even when it is also malformed; only a recognised export reports the error as a problem.
  if (!columns.Has("archive_number") || (!wide && !tidy)) return std::nullopt;
  if (!csv.Error.empty()) {
    out.Problems.push_back({csv.ErrorLine, csv.Error});
    return out;
  }
  CsvReader reader(columns, separator, out);
  // A header that names the columns of both forms is read as wide.
  if (wide)
    reader.Wide(csv.Records);
  else
    reader.Long(csv.Records);
  return out;
}

}  // namespace exporter
