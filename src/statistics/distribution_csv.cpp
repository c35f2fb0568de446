#include "statistics/distribution_csv.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "csv_records.h"
#include "statistics/number_format.h"

namespace statistics {
namespace {

using detail::CsvRecord;

constexpr const char* kColumns[3] = {"lower_um", "upper_um", "amount"};

std::string Trim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  const auto b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// A decimal number with a point: [+-]digits[.digits][e[+-]digits].
std::optional<double> Number(const std::string& text) {
  std::string t = text;
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  if (t.empty() || t.find_first_not_of("0123456789.eE+-") != std::string::npos) return std::nullopt;
  double v = 0.0;
  const auto [end, ec] =
      std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

struct Row {
  int Line = 0;
  std::optional<double> Lower, Upper;  // empty: an open end
  double Amount = 0.0;
};

class Reader {
 public:
  explicit Reader(CsvDistribution& out) : out_(out) {}

  void Problem(int line, std::string message) {
    out_.Problems.push_back({line, std::move(message)});
  }

  bool Header(const CsvRecord& r) {
    width_ = r.Fields.size();
    for (int c = 0; c < 3; ++c) {
      for (std::size_t f = 0; f < r.Fields.size(); ++f)
        if (Lower(Trim(r.Fields[f])) == kColumns[c]) at_[c] = f;
      if (at_[c] == kMissing) {
        Problem(r.Line, "the header row must name the columns lower_um, upper_um and amount");
        return false;
      }
    }
    for (std::size_t f = 0; f < r.Fields.size(); ++f)
      if (Lower(Trim(r.Fields[f])) == "sample") name_at_ = f;
    return true;
  }

  // The name column's text when it is the same on every row read.
  std::string Name() const { return name_one_ ? name_ : std::string(); }

  std::optional<Row> Read(const CsvRecord& r) {
    if (r.Fields.size() != width_) {
      Problem(r.Line, "the row has " + std::to_string(r.Fields.size()) + " fields, the header " +
                          std::to_string(width_));
      return std::nullopt;
    }
    if (name_at_ != kMissing) {
      const std::string name = Trim(r.Fields[name_at_]);
      if (rows_named_++ == 0) name_ = name;
      name_one_ = name_one_ && name == name_;
    }
    Row row;
    row.Line = r.Line;
    bool ok = true;
    const std::string lower = Trim(r.Fields[at_[0]]);
    const std::string upper = Trim(r.Fields[at_[1]]);
    const std::string amount = Trim(r.Fields[at_[2]]);
    if (!lower.empty()) {
      row.Lower = Number(lower);
      if (!row.Lower || *row.Lower < 0.0) {
        Problem(r.Line, "lower_um '" + lower + "' is not a size in micrometres");
        ok = false;
      } else if (*row.Lower == 0.0) {
        row.Lower.reset();  // from zero: the open fine end
      }
    }
    const std::string up = Lower(upper);
    if (!upper.empty() && up != "inf" && up != "infinity") {
      row.Upper = Number(upper);
      if (!row.Upper || *row.Upper <= 0.0) {
        Problem(r.Line, "upper_um '" + upper + "' is not a size in micrometres");
        ok = false;
      }
    }
    const std::optional<double> a = Number(amount);
    if (!a || *a < 0.0) {
      Problem(r.Line, "amount '" + amount + "' is not a number of zero or more");
      ok = false;
    } else {
      row.Amount = *a;
    }
    if (ok && !row.Lower && !row.Upper) {
      Problem(r.Line, "a class needs a lower or an upper edge");
      ok = false;
    }
    if (!ok) return std::nullopt;
    return row;
  }

 private:
  static constexpr std::size_t kMissing = static_cast<std::size_t>(-1);
  CsvDistribution& out_;
  std::size_t width_ = 0;
  std::size_t at_[3] = {kMissing, kMissing, kMissing};
  std::size_t name_at_ = kMissing;
  std::string name_;
  std::size_t rows_named_ = 0;
  bool name_one_ = true;
};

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
  const detail::CsvText csv = detail::SplitCsv(text);
  if (!csv.Error.empty()) {
    out.Problems.push_back({csv.ErrorLine, csv.Error});
    return out;
  }
  if (csv.Records.empty()) {
    out.Problems.push_back(
        {0, "the file is empty: it needs a header row lower_um,upper_um,amount and classes"});
    return out;
  }
  Reader reader(out);
  if (!reader.Header(csv.Records.front())) return out;
  std::vector<Row> rows;
  for (std::size_t i = 1; i < csv.Records.size(); ++i)
    if (std::optional<Row> r = reader.Read(csv.Records[i])) rows.push_back(*r);
  if (!out.Problems.empty()) return out;
  out.Name = reader.Name();
  Assemble(out, rows, basis);
  return out;
}

}  // namespace statistics
