#include "statistics/distribution_csv.h"

#include <algorithm>
#include <cmath>

#include "statistics/number_format.h"
#include "statistics/result_table_input.h"
#include "tables/csv_reading.h"

namespace statistics {
namespace {

using tables::CsvRow;

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool IsInfinity(const std::string& text) {
  const std::string t = Lower(text);
  return t == "inf" || t == "infinity";
}

struct Row {
  int Line = 0;
  std::optional<double> Lower, Upper;  // empty: an open end
  double Amount = 0.0;
};

// The columns of a class table: named in a header row (lower_um, upper_um
// and amount, or volume_pct for the amount as the exports name it), or by
// their place in a table of two columns (lower edge, amount) or three (lower
// edge, upper edge, amount), with or without a header row of its own.
class Reader {
 public:
  Reader(CsvDistribution& out, char separator) : out_(out), separator_(separator) {}

  void Problem(int line, std::string message) {
    out_.Problems.push_back({line, std::move(message)});
  }

  // True when the first record is a header row: a field with a character
  // that no number has, and not an infinity.
  static bool IsHeader(const CsvRow& r) {
    for (const std::string& f : r.Fields) {
      const std::string t = tables::Trimmed(f);
      if (t.find_first_not_of("0123456789+-.,eE") != std::string::npos && !IsInfinity(t))
        return true;
    }
    return false;
  }

  bool Columns(const CsvRow& first, bool header) {
    width_ = first.Fields.size();
    if (header) {
      static constexpr const char* kNames[3][2] = {
          {"lower_um", nullptr}, {"upper_um", nullptr}, {"amount", "volume_pct"}};
      bool any = false;
      for (int c = 0; c < 3; ++c)
        for (std::size_t f = 0; f < first.Fields.size(); ++f) {
          const std::string name = Lower(tables::Trimmed(first.Fields[f]));
          if (name == kNames[c][0] || (kNames[c][1] != nullptr && name == kNames[c][1])) {
            if (at_[c] == kMissing) at_[c] = f;
            any = true;
          }
        }
      if (any) {
        // A sample column naming the distribution (as merge writes it).
        for (std::size_t f = 0; f < first.Fields.size(); ++f)
          if (Lower(tables::Trimmed(first.Fields[f])) == "sample") name_at_ = f;
        if (at_[0] != kMissing && at_[2] != kMissing) return true;
        Problem(first.Line,
                "the header row must name the columns lower_um and amount (and"
                " upper_um, unless each class ends where the next begins)");
        return false;
      }
    }
    if (width_ == 2 || width_ == 3) {
      at_[0] = 0;
      at_[2] = width_ - 1;
      if (width_ == 3) at_[1] = 1;
      return true;
    }
    Problem(first.Line, header ? "the header row must name the columns lower_um, upper_um and"
                                 " amount, or the table have two or three columns"
                               : "a table with no header row must have two columns (lower edge,"
                                 " amount) or three (lower edge, upper edge, amount)");
    return false;
  }

  // Without an upper edge column each class ends where the next begins.
  bool LowerEdgesOnly() const { return at_[1] == kMissing; }

  // The name column's text when it is the same on every row read.
  std::string Name() const { return name_one_ ? name_ : std::string(); }

  std::optional<Row> Read(const CsvRow& r) {
    if (r.Fields.size() != width_) {
      Problem(r.Line, "the row has " + std::to_string(r.Fields.size()) + " fields, the header " +
                          std::to_string(width_));
      return std::nullopt;
    }
    if (name_at_ != kMissing) {
      const std::string name = tables::Trimmed(r.Fields[name_at_]);
      if (rows_named_++ == 0) name_ = name;
      name_one_ = name_one_ && name == name_;
    }
    Row row;
    row.Line = r.Line;
    bool ok = true;
    const std::string lower = tables::Trimmed(r.Fields[at_[0]]);
    const std::string upper = LowerEdgesOnly() ? "" : tables::Trimmed(r.Fields[at_[1]]);
    const std::string amount = tables::Trimmed(r.Fields[at_[2]]);
    if (!lower.empty()) {
      row.Lower = tables::CsvNumber(lower, separator_);
      if (!row.Lower || *row.Lower < 0.0) {
        Problem(r.Line, "lower_um '" + lower + "' is not a size in micrometres");
        ok = false;
      } else if (*row.Lower == 0.0) {
        row.Lower.reset();  // from zero: the open fine end
      }
    }
    if (!upper.empty() && !IsInfinity(upper)) {
      row.Upper = tables::CsvNumber(upper, separator_);
      if (!row.Upper || *row.Upper <= 0.0) {
        Problem(r.Line, "upper_um '" + upper + "' is not a size in micrometres");
        ok = false;
      }
    }
    const std::optional<double> a = tables::CsvNumber(amount, separator_);
    if (!a || *a < 0.0) {
      Problem(r.Line, "amount '" + amount + "' is not a number of zero or more");
      ok = false;
    } else {
      row.Amount = *a;
    }
    if (ok && !LowerEdgesOnly() && !row.Lower && !row.Upper) {
      Problem(r.Line, "a class needs a lower or an upper edge");
      ok = false;
    }
    if (!ok) return std::nullopt;
    return row;
  }

 private:
  static constexpr std::size_t kMissing = static_cast<std::size_t>(-1);
  CsvDistribution& out_;
  char separator_;
  std::size_t width_ = 0;
  std::size_t at_[3] = {kMissing, kMissing, kMissing};
  std::size_t name_at_ = kMissing;
  std::string name_;
  std::size_t rows_named_ = 0;
  bool name_one_ = true;
};

// The upper edge of the coarsest of classes given by their lower edges: the
// next TA II boundary when every edge is one of them, in order; else the
// step between the last two edges continued, when every step is the same
// (in phi, to 2 %, or in micrometres).
std::optional<double> TopEdge(const std::vector<double>& lower) {
  bool ta = lower.size() <= static_cast<std::size_t>(state::kTaClasses);
  std::optional<std::size_t> at;
  for (std::size_t k = 0; ta && k < lower.size(); ++k) {
    const std::optional<std::size_t> i = TaBoundIndex(lower[k]);
    ta = i && (!at || *i == *at + 1) && *i + 1 < state::TaBounds.size();
    at = i;
  }
  if (ta && at) return state::TaBounds[*at + 1];
  if (lower.size() < 2) return std::nullopt;
  const std::size_t n = lower.size();
  bool ratio = true, difference = true;
  const double w = std::log2(lower[1] / lower[0]), step = lower[1] - lower[0];
  for (std::size_t k = 1; k + 1 < n; ++k) {
    ratio &= std::fabs(std::log2(lower[k + 1] / lower[k]) - w) <= 0.02 * w;
    difference &= std::fabs(lower[k + 1] - lower[k] - step) <= 1e-9 * lower[k + 1];
  }
  if (ratio) return lower[n - 1] * (lower[n - 1] / lower[n - 2]);
  if (difference) return lower[n - 1] + (lower[n - 1] - lower[n - 2]);
  return std::nullopt;
}

// Gives each class of a table of lower edges its upper edge; false (with a
// problem) when the coarsest class's cannot be known.
bool CloseClasses(CsvDistribution& out, std::vector<Row>& rows) {
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    return a.Lower.value_or(0.0) < b.Lower.value_or(0.0);
  });
  std::vector<double> lower;
  for (const Row& r : rows)
    if (r.Lower) lower.push_back(*r.Lower);
  if (lower.empty()) return true;  // reported below as no class with both edges
  for (std::size_t k = 1; k < rows.size(); ++k)
    if (rows[k].Lower && rows[k - 1].Lower && *rows[k].Lower == *rows[k - 1].Lower) {
      const auto [first, second] = std::minmax(rows[k - 1].Line, rows[k].Line);
      out.Problems.push_back({second, "a second class begins at " + ExactText(*rows[k].Lower) +
                                          " um (the first is on line " + std::to_string(first) +
                                          ")"});
      return false;
    }
  const std::optional<double> top = TopEdge(lower);
  if (!top) {
    out.Problems.push_back(
        {rows.back().Line,
         "the coarsest class has no upper edge: the classes are not of one width, so the table"
         " needs an upper_um column"});
    return false;
  }
  std::size_t next = 0;  // of lower: the edge that ends the class in hand
  for (Row& r : rows) {
    if (r.Lower) ++next;  // the fine end's class ends where the finest begins
    r.Upper = next < lower.size() ? lower[next] : *top;
  }
  return true;
}

// Puts the open-ended rows aside and checks that they join the classes.
void Assemble(CsvDistribution& out, const std::vector<Row>& rows, Basis basis) {
  std::vector<SizeClass> classes;
  std::vector<int> lines;
  const Row* below = nullptr;
  const Row* above = nullptr;
  for (const Row& r : rows) {
    if (r.Lower && r.Upper) {
      classes.push_back({*r.Lower, *r.Upper, r.Amount});
      lines.push_back(r.Line);
      continue;
    }
    const Row*& slot = r.Lower ? above : below;
    if (slot != nullptr) {
      out.Problems.push_back(
          {r.Line, std::string("a second class with no ") + (r.Lower ? "upper" : "lower") +
                       " edge (the first is on line " + std::to_string(slot->Line) + ")"});
      return;
    }
    slot = &r;
  }
  if (classes.empty()) {
    out.Problems.push_back({0, "there is no class with both edges"});
    return;
  }
  try {
    Distribution d =
        MakeDistribution(basis, classes, below ? below->Amount : 0.0, above ? above->Amount : 0.0);
    const double first = d.Classes.front().LowerUm, last = d.Classes.back().UpperUm;
    if (below != nullptr && std::fabs(*below->Upper - first) > 1e-9 * first)
      out.Problems.push_back(
          {below->Line, "the class with no lower edge must end where the finest class begins (" +
                            ExactText(first) + " um)"});
    if (above != nullptr && std::fabs(*above->Lower - last) > 1e-9 * last)
      out.Problems.push_back(
          {above->Line, "the class with no upper edge must begin where the coarsest class ends (" +
                            ExactText(last) + " um)"});
    if (out.Problems.empty()) out.Value = std::move(d);
  } catch (const DistributionError& e) {
    const int line = e.Index() >= 0 ? lines[static_cast<std::size_t>(e.Index())] : 0;
    out.Problems.push_back({line, e.what()});
  }
}

}  // namespace

CsvDistribution ReadDistributionCsv(std::string_view text, Basis basis) {
  CsvDistribution out;
  const char separator = tables::DetectSeparator(text);
  const tables::CsvText csv = tables::SplitCsv(text, separator);
  if (!csv.Error.empty()) {
    out.Problems.push_back({csv.ErrorLine, csv.Error});
    return out;
  }
  if (csv.Records.empty()) {
    out.Problems.push_back(
        {0, "the file is empty: it needs a header row lower_um,upper_um,amount and classes"});
    return out;
  }
  Reader reader(out, separator);
  const bool header = Reader::IsHeader(csv.Records.front());
  if (!reader.Columns(csv.Records.front(), header)) return out;
  std::vector<Row> rows;
  for (std::size_t i = header ? 1 : 0; i < csv.Records.size(); ++i)
    if (std::optional<Row> r = reader.Read(csv.Records[i])) rows.push_back(*r);
  if (!out.Problems.empty()) return out;
  if (reader.LowerEdgesOnly() && !CloseClasses(out, rows)) return out;
  out.Name = reader.Name();
  Assemble(out, rows, basis);
  return out;
}

}  // namespace statistics
