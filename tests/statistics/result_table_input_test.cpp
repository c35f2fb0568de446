// A sample's result table as a distribution: the reported TA II classes,
// the last ending at the next boundary of the table.
#include "statistics/result_table_input.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "statistics/grain_statistics.h"

namespace statistics {
namespace {

// Rows 1..n from TaBounds[first], volume % from `pct`.
state::ResultTable Table(std::size_t first, const std::vector<float>& pct) {
  state::ResultTable t{};
  for (std::size_t k = 0; k < pct.size(); ++k) t[k + 1] = {state::TaBounds[first + k], pct[k]};
  return t;
}

TEST(ResultTableInput, TubesClassesEndAtTheNextBoundary) {
  // 200 um tube: classes 3..14, lower boundaries 4.0 to 50.8 um.
  const Distribution d200 = FromResultTable(Table(14, std::vector<float>(12, 100.0f / 12)));
  ASSERT_EQ(d200.Classes.size(), 12u);
  EXPECT_FLOAT_EQ(d200.Classes.front().LowerUm, 4.0f);
  EXPECT_FLOAT_EQ(d200.Classes.back().LowerUm, 50.8f);
  EXPECT_FLOAT_EQ(d200.Classes.back().UpperUm, 64.0f);
  // 30 um tube: classes 3..16, 0.630 to 12.7 um, the last ending at 16.0 um.
  const Distribution d30 = FromResultTable(Table(6, std::vector<float>(14, 100.0f / 14)));
  ASSERT_EQ(d30.Classes.size(), 14u);
  EXPECT_FLOAT_EQ(d30.Classes.front().LowerUm, 0.630f);
  EXPECT_FLOAT_EQ(d30.Classes.back().UpperUm, 16.0f);
  for (std::size_t k = 1; k < d30.Classes.size(); ++k)
    EXPECT_EQ(d30.Classes[k].LowerUm, d30.Classes[k - 1].UpperUm);
}

TEST(ResultTableInput, AKnownTubeGivesTheClassesTheSearchFinds) {
  for (const state::Tube& tube : state::Tubes) {
    SCOPED_TRACE(tube.Name);
    std::vector<float> pct;
    for (int k = 1; k <= tube.ReportedClasses(); ++k) pct.push_back(static_cast<float>(k) * 0.7f);
    const state::ResultTable t =
        Table(static_cast<std::size_t>(tube.TaBase + tube.FirstClass() - 1), pct);
    const Distribution searched = FromResultTable(t, 1.5, 2.5);
    const Distribution known = FromResultTable(t, tube, 1.5, 2.5);
    ASSERT_EQ(known.Classes.size(), searched.Classes.size());
    for (std::size_t k = 0; k < known.Classes.size(); ++k) {
      EXPECT_EQ(known.Classes[k].LowerUm, searched.Classes[k].LowerUm);
      EXPECT_EQ(known.Classes[k].UpperUm, searched.Classes[k].UpperUm);
      EXPECT_EQ(known.Classes[k].Amount, searched.Classes[k].Amount);
    }
    EXPECT_EQ(known.BelowRange, searched.BelowRange);
    EXPECT_EQ(known.AboveRange, searched.AboveRange);
    EXPECT_EQ(known.Classes.back().UpperUm, tube.TopDiameter());
  }
}

TEST(ResultTableInput, BoundariesAsTheArchiveStoresThem) {
  // The archive keeps five characters: " .63", "10.08", "101.6".
  state::ResultTable t{};
  t[1] = {0.63f, 50.0f};
  t[2] = {0.794f, 50.0f};
  const Distribution d = FromResultTable(t);
  EXPECT_FLOAT_EQ(d.Classes[1].UpperUm, 1.00f);
  EXPECT_NEAR(ComputeStatistics(d).Percentiles[4].Um.value(), 0.794, 1e-6);  // D50
}

// Every class of both tubes, holding the whole sample alone: no moments,
// not the shape of rounding noise.
TEST(ResultTableInput, AllTheVolumeInOneClass) {
  for (const auto& [first, count] : {std::pair<std::size_t, std::size_t>{14, 12}, {6, 14}}) {
    for (std::size_t k = 0; k < count; ++k) {
      std::vector<float> pct(count, 0.0f);
      pct[k] = 100.0f;
      const GrainStatistics s = ComputeStatistics(FromResultTable(Table(first, pct)));
      EXPECT_FALSE(s.Moment.Computed) << "row " << k + 1 << " from TaBounds[" << first << "]";
      EXPECT_FLOAT_EQ(static_cast<float>(s.Mode.LowerUm), state::TaBounds[first + k]);
    }
  }
}

TEST(ResultTableInput, EqualSharesMakeTheFinestClassModal) {
  for (const auto& [first, count] : {std::pair<std::size_t, std::size_t>{14, 12}, {6, 14}}) {
    const GrainStatistics s =
        ComputeStatistics(FromResultTable(Table(first, std::vector<float>(count, 2.5f))));
    EXPECT_FLOAT_EQ(static_cast<float>(s.Mode.LowerUm), state::TaBounds[first]);
  }
}

TEST(ResultTableInput, RefusesATableThatIsNotOneOfClasses) {
  state::ResultTable stray = Table(14, {50, 50});
  stray[2].LowerBound = 5.5f;
  EXPECT_THROW(FromResultTable(stray), DistributionError);
  state::ResultTable skip = Table(14, {50, 50});
  skip[2].LowerBound = state::TaBounds[17];
  EXPECT_THROW(FromResultTable(skip), DistributionError);
  EXPECT_THROW(FromResultTable(state::ResultTable{}), DistributionError);
  EXPECT_THROW(FromResultTable(Table(14, {0, 0})), DistributionError);
}

}  // namespace
}  // namespace statistics
