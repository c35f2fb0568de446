// The statistics as columns: the same names in the same order whatever can
// be computed, so that rows of many samples line up.
#include "statistics/statistics_columns.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>

#include "state/ta_classes.h"
#include "statistics/number_format.h"

namespace statistics {
namespace {

TEST(StatisticsColumns, SameColumnsWhetherOrNotComputed) {
  const GrainStatistics full =
      ComputeStatistics(MakeDistribution(Basis::Volume, {{4, 8, 40}, {8, 16, 60}}));
  const GrainStatistics open =
      ComputeStatistics(MakeDistribution(Basis::Volume, {{4, 8, 40}, {8, 16, 40}}, 10, 10));
  const std::vector<Column> a = StatisticsColumns(full), b = StatisticsColumns(open);
  ASSERT_EQ(a.size(), b.size());
  std::set<std::string> names;
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].Name, b[i].Name);
    EXPECT_TRUE(names.insert(a[i].Name).second) << "twice: " << a[i].Name;
  }
  auto value = [](const std::vector<Column>& cols, const std::string& name) {
    for (const Column& c : cols)
      if (c.Name == name) return c;
    ADD_FAILURE() << "no column " << name;
    return Column{};
  };
  // With the digits of single precision: 8.979696, not 8.979696386474984.
  EXPECT_EQ(std::get<double>(value(a, "d50_um").Value), SingleValue(8.0 * std::exp2(10.0 / 60.0)));
  EXPECT_EQ(CellText(value(a, "d50_um")), "8.979696");
  EXPECT_EQ(value(a, "d50_um").Unit, "um");
  EXPECT_EQ(std::get<std::string>(value(a, "fw_sorting_term").Value), full.Graphic.SortingTerm);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(value(b, "fw_mean_phi").Value));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(value(b, "d5_um").Value));
  EXPECT_DOUBLE_EQ(std::get<double>(value(b, "coarser_than_range_pct").Value), 10.0);
}

}  // namespace
}  // namespace statistics

namespace {

// Boundaries are single-precision values and every measure is made from
// single-precision data: each is written with the digits it carries.
TEST(StatisticsColumns, MeasuresCarryTheDigitsOfSinglePrecision) {
  EXPECT_EQ(statistics::SingleText(static_cast<double>(20.2f)), "20.2");
  EXPECT_EQ(statistics::ExactText(static_cast<double>(20.2f)), "20.200000762939453");
  EXPECT_EQ(statistics::SingleValue(static_cast<double>(20.2f)), 20.2);
  EXPECT_EQ(statistics::SingleText(1.0 / 3.0), "0.33333334");
  EXPECT_EQ(statistics::SingleText(1e300), statistics::ExactText(1e300));  // beyond a float
  state::ResultTable table{};
  const float pct[] = {50.0f, 30.0f, 20.0f};  // the mode from 20.2 um
  for (std::size_t k = 1; k <= 3; ++k) table[k] = {state::TaBounds[20 + k], pct[k - 1]};
  const std::vector<statistics::Column> columns = statistics::ResultTableColumns(table);
  for (const statistics::Column& c : columns) {
    if (c.Name == "mode_lower_um") {
      EXPECT_EQ(statistics::CellText(c), "20.2");
    }
    if (const double* v = std::get_if<double>(&c.Value)) {
      const std::string text = statistics::CellText(c);
      EXPECT_EQ(text, statistics::SingleText(*v)) << c.Name;
      EXPECT_LE(text.size(), 15u) << c.Name << " " << text;
    }
  }
  EXPECT_NE(statistics::ColumnsJson(columns).dump().find("\"mode_lower_um\":20.2,"),
            std::string::npos);
}

}  // namespace

namespace {

// The value of a measure is that of its single-precision text read back in
// full, whatever its size: tiny, huge, negative, whole or with many digits.
TEST(StatisticsColumns, SingleValueIsItsTextReadBack) {
  const auto read_back = [](double v) {
    const std::string text = statistics::SingleText(v);
    double back = v;
    std::from_chars(text.data(), text.data() + text.size(), back);
    return back;
  };
  std::uint32_t bits = 12345;
  std::vector<double> values = {0.0,         -0.0,   1.0,        0.1,   20.2,
                                1e-5,        3.4e38, 1.4e-45,    1e22f, 1e-22f,
                                123456789.0, -7.25,  0.33333334, 65.5,  1e10};
  for (int i = 0; i < 200000; ++i) {
    bits = bits * 1664525u + 1013904223u;  // every exponent of a float in turn
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    if (std::isfinite(f)) values.push_back(f);
    values.push_back(static_cast<double>(i) * 0.0137 - 900.0);  // values between floats
  }
  for (double v : values) {
    const double got = statistics::SingleValue(v), want = read_back(v);
    ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << v << " " << statistics::SingleText(v);
  }
}

// The values alone are those of the named columns, in their order.
TEST(StatisticsColumns, ValuesAloneMatchTheColumns) {
  const state::ResultTable full = [] {
    state::ResultTable t{};
    const float pct[] = {10.0f, 50.0f, 30.0f, 10.0f};
    for (std::size_t k = 1; k <= 4; ++k) t[k] = {state::TaBounds[10 + k], pct[k - 1]};
    return t;
  }();
  for (const state::ResultTable& table : {full, state::ResultTable{}}) {
    const std::vector<statistics::Column> columns = statistics::ResultTableColumns(table);
    const std::vector<statistics::ColumnValue> values = statistics::ResultTableValues(table);
    ASSERT_EQ(values.size(), columns.size());
    ASSERT_EQ(values.size(), statistics::NotComputedColumns().size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      EXPECT_EQ(values[i], columns[i].Value) << columns[i].Name;
      EXPECT_EQ(statistics::NotComputedColumns()[i].Name, columns[i].Name);
    }
  }
}

}  // namespace
