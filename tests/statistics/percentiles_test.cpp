// Percentiles on the cumulative curve: linear in phi between class edges,
// the first edge of a flat run, nothing read outside the measured range.
#include <gtest/gtest.h>

#include <cmath>

#include "distributions.h"
#include "statistics/grain_statistics.h"

namespace statistics {
namespace {

double D(const GrainStatistics& s, int p) { return FindPercentile(s, p)->Um.value(); }

TEST(Percentiles, OneClassIsInterpolatedLinearlyInPhi) {
  const GrainStatistics s =
      ComputeStatistics(MakeDistribution(Basis::Volume, {{10.0, 40.0, 100.0}}));
  // Half way in phi between 10 and 40 um is their geometric mean.
  EXPECT_NEAR(D(s, 50), 20.0, 1e-12);
  EXPECT_NEAR(FindPercentile(s, 50)->Phi.value(), PhiOf(20.0), 1e-12);
  // x % of the way up the curve is x % of the 2 phi from 10 um.
  for (int p : kPercentiles) {
    SCOPED_TRACE(p);
    EXPECT_NEAR(D(s, p), 10.0 * std::exp2(2.0 * p / 100.0), 1e-9);
  }
  EXPECT_NEAR(s.D75OverD25.value(), 2.0, 1e-12);
  EXPECT_NEAR(s.D90OverD10.value(), std::exp2(1.6), 1e-12);
}

TEST(Percentiles, FlatRunOfEmptyClassesTakesItsFirstEdge) {
  // 50 % in 1-2 um, nothing in 2-4 um, 50 % in 4-8 um: the curve stands at
  // 50 % from 2 to 4 um. The same whether the gap is an empty class or left out.
  const Distribution with_empty =
      MakeDistribution(Basis::Volume, {{1, 2, 50}, {2, 4, 0}, {4, 8, 50}});
  const Distribution with_gap = MakeDistribution(Basis::Volume, {{4, 8, 50}, {1, 2, 50}});
  for (const Distribution* d : {&with_empty, &with_gap}) {
    const GrainStatistics s = ComputeStatistics(*d);
    EXPECT_DOUBLE_EQ(D(s, 50), 2.0);
    EXPECT_NEAR(D(s, 25), std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(D(s, 75), std::sqrt(32.0), 1e-12);
    EXPECT_EQ(s.Mode.LowerUm, 1.0);  // of two equal classes, the finer
  }
  EXPECT_EQ(with_gap.Classes.size(), 3u);
}

TEST(Percentiles, EmptyClassesAtTheEndsDoNotMoveThePercentiles) {
  const GrainStatistics bare = ComputeStatistics(MakeDistribution(Basis::Volume, {{10, 40, 7}}));
  const GrainStatistics padded = ComputeStatistics(
      MakeDistribution(Basis::Volume, {{1, 5, 0}, {5, 10, 0}, {10, 40, 7}, {40, 80, 0}}));
  for (int p : kPercentiles) EXPECT_NEAR(D(bare, p), D(padded, p), 1e-9) << p;
}

TEST(Percentiles, OutsideTheMeasuredRangeNothingIsExtrapolated) {
  // 10 % finer and 10 % coarser than the classes, at sizes not measured.
  const Distribution d = MakeDistribution(Basis::Volume, {{4, 8, 40}, {8, 16, 40}}, 10.0, 10.0);
  const GrainStatistics s = ComputeStatistics(d);
  EXPECT_FALSE(FindPercentile(s, 5)->Um);
  EXPECT_EQ(FindPercentile(s, 5)->Outside, Beyond::FinerThanRange);
  EXPECT_FALSE(FindPercentile(s, 10)->Um);  // the curve may reach 10 % anywhere below 4 um
  EXPECT_FALSE(FindPercentile(s, 95)->Um);
  EXPECT_EQ(FindPercentile(s, 95)->Outside, Beyond::CoarserThanRange);
  EXPECT_DOUBLE_EQ(D(s, 90), 16.0);  // the curve reaches 90 % at the last edge
  EXPECT_DOUBLE_EQ(D(s, 50), 8.0);
  EXPECT_FALSE(s.D90OverD10);

  EXPECT_FALSE(s.Graphic.Computed);
  EXPECT_NE(
      s.Graphic.Reason.find(
          "D5 (finer than the first class) and D95 (coarser than the last class) lie outside"),
      std::string::npos)
      << s.Graphic.Reason;
  EXPECT_FALSE(s.Moment.Computed);
  EXPECT_FALSE(s.Iso.Computed);
  EXPECT_NE(s.Moment.Reason.find("20.00 % of the distribution lies outside"), std::string::npos);
}

TEST(Percentiles, GraphicMeasuresNeedOnlyD5ToD95InsideTheRange) {
  // 2 % outside on each side leaves D5..D95 measurable.
  const GrainStatistics s =
      ComputeStatistics(MakeDistribution(Basis::Volume, {{4, 8, 48}, {8, 16, 48}}, 2.0, 2.0));
  EXPECT_TRUE(s.Graphic.Computed) << s.Graphic.Reason;
  EXPECT_NEAR(s.Graphic.Skewness, 0.0, 1e-12);
}

TEST(Percentiles, NumberBasisReadsTheNumberCurveAsGiven) {
  const Distribution d = MakeDistribution(Basis::Number, {{1, 2, 90}, {2, 4, 10}});
  const GrainStatistics s = ComputeStatistics(d);
  EXPECT_EQ(s.Kind, Basis::Number);
  EXPECT_NEAR(D(s, 90), 2.0, 1e-12);
}

TEST(Distribution, RefusesWhatCannotBeDescribed) {
  struct Case {
    const char* what;
    std::vector<SizeClass> classes;
    int index;
  };
  const Case cases[] = {
      {"no classes", {}, -1},
      {"lower edge not below upper", {{1, 2, 1}, {4, 4, 1}}, 1},
      {"edge of zero", {{0, 2, 1}}, 0},
      {"negative amount", {{1, 2, -1}}, 0},
      {"amount not a number", {{1, 2, std::nan("")}}, 0},
      {"overlap", {{1, 3, 1}, {2, 4, 1}}, 1},
      {"nothing in it", {{1, 2, 0}, {2, 4, 0}}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      MakeDistribution(Basis::Volume, c.classes);
      ADD_FAILURE() << "accepted";
    } catch (const DistributionError& e) {
      EXPECT_EQ(e.Index(), c.index) << e.what();
    }
  }
}

}  // namespace
}  // namespace statistics
