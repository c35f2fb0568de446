// The statistics as columns: the same names in the same order whatever can
// be computed, so that rows of many samples line up.
#include "statistics/statistics_columns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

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
  EXPECT_DOUBLE_EQ(std::get<double>(value(a, "d50_um").Value), 8.0 * std::exp2(10.0 / 60.0));
  EXPECT_EQ(value(a, "d50_um").Unit, "um");
  EXPECT_EQ(std::get<std::string>(value(a, "fw_sorting_term").Value), full.Graphic.SortingTerm);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(value(b, "fw_mean_phi").Value));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(value(b, "d5_um").Value));
  EXPECT_DOUBLE_EQ(std::get<double>(value(b, "coarser_than_range_pct").Value), 10.0);
}

}  // namespace
}  // namespace statistics
