/*
 * Turns computed statistics into a flat list of columns. Gather holds the one fixed order and
 * feeds a Columns object, which keeps either named columns or bare values, so the two lists match
 * place by place. Result tables go through FromResultTable and ComputeStatistics first; when these
 * throw std::invalid_argument, the caller gets the same columns without values, based on a list
 * built once from a small made-up distribution.
 */
#include "statistics/statistics_columns.h"

#include "statistics/number_format.h"
#include "statistics/result_table_input.h"

namespace statistics {
namespace {

// Gathers the columns in order: with their names and units (named), or the
// values alone, for the many samples whose names are those of every other.
class Columns {
 public:
  // With `wanted`, the values alone, each left empty unless wanted at its
  // place: a reader of a few columns does not pay for the rest.
  explicit Columns(bool named, const std::vector<bool>* wanted = nullptr)
      : named_(named), wanted_(wanted) {
    if (named_) out_.reserve(64);
    values_.reserve(64);
  }
  bool Named() const { return named_; }
  // Every measure is computed from single-precision class data and carries
  // its digits: the value kept is that of its shortest single-precision text.
  void Add(std::string_view name, std::string_view unit, std::optional<double> v) {
    ColumnValue value;
    // Wanted() must be asked before Put, since Put moves the place on. An unwanted column skips
    // SingleValue, yet its empty value still takes a place.
    if (v && Wanted()) value = SingleValue(*v);
    Put(name, unit, std::move(value));
  }
  void Add(std::string_view name, std::string_view unit, bool computed, double v) {
    Add(name, unit, computed ? std::optional<double>(v) : std::nullopt);
  }
  void Text(std::string_view name, bool computed, const std::string& v) {
    ColumnValue value;
    if (computed && Wanted()) value = v;
    Put(name, "", std::move(value));
  }
  // Moves the list out, so it is to be called once, after Gather.
  std::vector<Column> TakeColumns() { return std::move(out_); }
  std::vector<ColumnValue> TakeValues() { return std::move(values_); }

 private:
  bool Wanted() const {
    // The number of values stored so far is the place of the column being added. With flags
    // {false, true} the basis stays empty, range_from_um is filled, and whatever lies past the end
    // of the flags stays empty. In named mode values_ never grows, so flags only make sense for
    // bare values.
    return wanted_ == nullptr || (values_.size() < wanted_->size() && (*wanted_)[values_.size()]);
  }
  void Put(std::string_view name, std::string_view unit, ColumnValue value) {
    if (named_)
      out_.push_back(Column{std::string(name), std::string(unit), std::move(value)});
    else
      values_.push_back(std::move(value));
  }
  bool named_;
  const std::vector<bool>* wanted_;
  std::vector<Column> out_;
  std::vector<ColumnValue> values_;
};

// No column is left out here: a measure that is not computed still goes through Add or Text and
// leaves an empty value. A column inserted in the middle moves the places after it, and with them
// the meaning of the flags in `wanted`.
void Gather(const GrainStatistics& s, Columns& c) {
  c.Text("basis", true, BasisName(s.Kind));
  c.Add("range_from_um", "um", s.RangeFromUm);
  c.Add("range_to_um", "um", s.RangeToUm);
  c.Add("finer_than_range_pct", "%", s.BelowRangePct);
  c.Add("coarser_than_range_pct", "%", s.AboveRangePct);
  for (const Percentile& p : s.Percentiles) {
    // Names are put together only when they will be kept; for bare values Put ignores the name, so
    // an empty one will do.
    const std::string n = c.Named() ? "d" + std::to_string(p.Percent) : std::string();
    c.Add(c.Named() ? n + "_um" : n, "um", p.Um);
    c.Add(c.Named() ? n + "_phi" : n, "phi", p.Phi);
  }
  c.Add("d90_d10", "", s.D90OverD10);
  c.Add("d75_d25", "", s.D75OverD25);

  const GraphicMeasures& g = s.Graphic;
  c.Add("fw_mean_phi", "phi", g.Computed, g.MeanPhi);
  c.Add("fw_mean_um", "um", g.Computed, g.MeanUm);
  c.Add("fw_sorting_phi", "phi", g.Computed, g.SortingPhi);
  c.Add("fw_sorting_geometric", "", g.Computed, g.SortingGeometric);
  c.Add("fw_skewness", "", g.Computed, g.Skewness);
  c.Add("fw_kurtosis", "", g.Computed, g.Kurtosis);
  c.Text("fw_sorting_term", g.Computed, g.SortingTerm);
  c.Text("fw_skewness_term", g.Computed, g.SkewnessTerm);
  c.Text("fw_kurtosis_term", g.Computed, g.KurtosisTerm);

  const Moments& m = s.Moment;
  c.Add("moment_mean_phi", "phi", m.Computed, m.MeanPhi);
  c.Add("moment_sorting_phi", "phi", m.Computed, m.SortingPhi);
  c.Add("moment_skewness_phi", "", m.Computed, m.SkewnessPhi);
  c.Add("moment_kurtosis_phi", "", m.Computed, m.KurtosisPhi);
  c.Add("moment_mean_um", "um", m.Computed, m.MeanUm);
  c.Add("moment_sorting_geometric", "", m.Computed, m.SortingGeometric);
  c.Add("moment_skewness_geometric", "", m.Computed, m.SkewnessGeometric);
  c.Add("moment_kurtosis_geometric", "", m.Computed, m.KurtosisGeometric);

  c.Add("iso_d1_0_um", "um", s.Iso.Computed, s.Iso.D10);
  c.Add("iso_d3_2_um", "um", s.Iso.Computed, s.Iso.D32);
  c.Add("iso_d4_3_um", "um", s.Iso.Computed, s.Iso.D43);

  c.Add("mode_lower_um", "um", s.Mode.Found, s.Mode.LowerUm);
  c.Add("mode_upper_um", "um", s.Mode.Found, s.Mode.UpperUm);
  c.Add("mode_pct", "%", s.Mode.Found, s.Mode.Percent);

  for (const Fraction& f : s.Fractions)
    c.Add(c.Named() ? f.Name + "_pct" : std::string(), "%", f.Percent);
}

}  // namespace

std::vector<Column> StatisticsColumns(const GrainStatistics& s) {
  Columns c(true);
  Gather(s, c);
  return c.TakeColumns();
}

std::vector<ColumnValue> StatisticsValues(const GrainStatistics& s,
                                          const std::vector<bool>* wanted) {
  Columns c(false, wanted);
  Gather(s, c);
  return c.TakeValues();
}

const std::vector<Column>& NotComputedColumns() {
  // The names are those of any computed distribution: one of two classes.
  static const std::vector<Column> columns = [] {
    // Only names and units survive from this distribution, so its sizes and amounts are arbitrary
    // as long as MakeDistribution accepts them.
    std::vector<Column> c = StatisticsColumns(
        ComputeStatistics(MakeDistribution(Basis::Volume, {{10.0, 20.0, 1.0}, {20.0, 40.0, 1.0}})));
    for (Column& one : c) one.Value = {};
    return c;
  }();
  return columns;
}

namespace {

// The statistics of the distribution `read` gives, or NotComputedColumns()
// when it gives none.
template <typename Read>
std::vector<Column> ColumnsOf(Read read) {
  try {
    // read() runs inside the try, so a refused table and a refused computation end the same way;
    // exceptions of other types pass on to the caller.
    return StatisticsColumns(ComputeStatistics(read()));
  } catch (const std::invalid_argument&) {
    return NotComputedColumns();
  }
}

}  // namespace

std::vector<Column> ResultTableColumns(const state::ResultTable& table) {
  return ColumnsOf([&] { return FromResultTable(table); });
}

std::vector<Column> ResultTableColumns(const state::ResultTable& table, const state::Tube& tube) {
  return ColumnsOf([&] { return FromResultTable(table, tube); });
}

std::vector<ColumnValue> ResultTableValues(const state::ResultTable& table,
                                           const std::vector<bool>* wanted) {
  try {
    return StatisticsValues(ComputeStatistics(FromResultTable(table)), wanted);
  } catch (const std::invalid_argument&) {
    // One empty value per column, so the row of an unreadable table still lines up with the
    // others; `wanted` makes no difference here.
    return std::vector<ColumnValue>(NotComputedColumns().size());
  }
}

}  // namespace statistics
