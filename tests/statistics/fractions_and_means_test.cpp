// Wentworth fractions split by the cumulative curve, ISO 9276-2 means from
// number and volume amounts, and the modal class.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "distributions.h"
#include "statistics/grain_statistics.h"

namespace statistics {
namespace {

enum { kGravel, kSand, kSilt, kClay };

TEST(Fractions, AClassAcrossALimitIsSplitLinearlyInPhi) {
  // 9 to 7 phi straddles the clay/silt limit at 8 phi; 5 to 3 phi the
  // silt/sand limit at 4 phi.
  const GrainStatistics s = ComputeStatistics(testing::PhiClasses({9, 7, 5, 3}, {40, 20, 40}));
  EXPECT_NEAR(s.Fractions[kClay].Percent.value(), 20.0, 1e-9);
  EXPECT_NEAR(s.Fractions[kSilt].Percent.value(), 20.0 + 20.0 + 20.0, 1e-9);
  EXPECT_NEAR(s.Fractions[kSand].Percent.value(), 20.0, 1e-9);
  EXPECT_FALSE(s.Fractions[kGravel].Percent);  // nothing measured coarser than 125 um
  EXPECT_TRUE(s.Fractions[kSilt].Whole);
  EXPECT_FALSE(s.Fractions[kClay].Whole);
  EXPECT_NEAR(s.Fractions[kClay].MeasuredFromUm.value(), UmOf(9), 1e-9);
  EXPECT_NEAR(s.Fractions[kClay].MeasuredToUm.value(), 1000.0 / 256, 1e-9);
  EXPECT_NEAR(s.Fractions[kSand].MeasuredToUm.value(), 125.0, 1e-9);
}

TEST(Fractions, ThePartOutsideTheRangeIsCountedOnlyWhereItCanBe) {
  // The 200 um tube's range, 4.0 to 64.0 um: clay lies wholly outside it.
  const GrainStatistics tube =
      ComputeStatistics(MakeDistribution(Basis::Volume, {{4.0, 64.0, 100}}));
  EXPECT_FALSE(tube.Fractions[kClay].Percent);
  EXPECT_FALSE(tube.Fractions[kClay].MeasuredFromUm);
  EXPECT_NEAR(tube.Fractions[kSilt].Percent.value() + tube.Fractions[kSand].Percent.value(), 100,
              1e-9);
  // 3 % finer than 4.0 um could be silt (3.906-4.0 um) or clay: neither is known.
  const GrainStatistics open =
      ComputeStatistics(MakeDistribution(Basis::Volume, {{4.0, 64.0, 97}}, 3.0, 0.0));
  EXPECT_FALSE(open.Fractions[kClay].Percent);
  EXPECT_FALSE(open.Fractions[kSilt].Percent);
  EXPECT_TRUE(open.Fractions[kSand].Percent);
  // Finer than 2 um is clay whatever it holds.
  const GrainStatistics fine =
      ComputeStatistics(MakeDistribution(Basis::Volume, {{2.0, 8.0, 90}}, 10.0));
  EXPECT_NEAR(fine.Fractions[kClay].Percent.value(), 10.0 + 90.0 * (PhiOf(2.0) - 8.0) / 2.0, 1e-9);
}

TEST(IsoMeans, HandWorkedNumberDistribution) {
  // One particle in each of 1-4 um and 4-16 um (mid-points 2 and 8 um).
  const GrainStatistics n =
      ComputeStatistics(MakeDistribution(Basis::Number, {{1, 4, 1}, {4, 16, 1}}));
  EXPECT_NEAR(n.Iso.D10, 5.0, 1e-12);
  EXPECT_NEAR(n.Iso.D32, (8.0 + 512.0) / (4.0 + 64.0), 1e-12);
  EXPECT_NEAR(n.Iso.D43, (16.0 + 4096.0) / (8.0 + 512.0), 1e-12);
  // The same particles given by volume: n d^3 in each class.
  const GrainStatistics v =
      ComputeStatistics(MakeDistribution(Basis::Volume, {{1, 4, 8}, {4, 16, 512}}));
  EXPECT_NEAR(v.Iso.D10, n.Iso.D10, 1e-12);
  EXPECT_NEAR(v.Iso.D32, n.Iso.D32, 1e-12);
  EXPECT_NEAR(v.Iso.D43, n.Iso.D43, 1e-12);
}

TEST(ModalClass, IsTheHighestPerPhiOfWidth) {
  // 30 % in a class 2 phi wide is less dense than 25 % in one of 1 phi.
  const GrainStatistics s = ComputeStatistics(testing::PhiClasses({8, 6, 5, 4}, {30, 25, 45}));
  EXPECT_NEAR(s.Mode.LowerUm, UmOf(5), 1e-9);
  EXPECT_NEAR(s.Mode.Percent, 45, 1e-9);
  const GrainStatistics wide = ComputeStatistics(testing::PhiClasses({8, 6, 5}, {60, 40}));
  EXPECT_NEAR(wide.Mode.LowerUm, UmOf(6), 1e-9);
}

TEST(ModalClass, ClassesOfOneWidthCompareTheirShares) {
  // Rounded TA II boundaries: 2.52-3.17 is 0.331 phi, 3.17-4.0 0.3355 phi,
  // 4.0-5.04 0.3334 phi; per phi the narrower class would win.
  const struct {
    double second, third;  // amounts of 3.17-4.0 and 4.0-5.04 um
    double lower_um;       // of the modal class
  } cases[] = {
      {20.1, 20.0, 3.17},  // the larger share wins over a narrower neighbour
      {20.0, 20.0, 3.17},  // a tie goes to the finer class
      {20.0, 20.1, 4.0},
  };
  for (const auto& c : cases) {
    const GrainStatistics s = ComputeStatistics(MakeDistribution(
        Basis::Volume,
        {{2.52, 3.17, 10}, {3.17, 4.0, c.second}, {4.0, 5.04, c.third}, {5.04, 6.35, 10}}));
    EXPECT_DOUBLE_EQ(s.Mode.LowerUm, c.lower_um) << c.second << " " << c.third;
  }
}

TEST(ModalClass, OneWidthIsWithinTwoPercentInPhi) {
  const struct {
    std::vector<double> phi_edges;
    bool one_width;
  } cases[] = {
      {{8, 7, 6}, true},     {{8, 7, 5.99}, true},  // 1 % wider
      {{8, 7, 5.97}, false},                        // 3 % wider
      {{9, 7, 5, 3}, true},  {{8, 6, 5}, false},
  };
  for (const auto& c : cases) {
    const std::vector<double> amounts(c.phi_edges.size() - 1, 1.0);
    const std::optional<double> w = CommonWidthPhi(testing::PhiClasses(c.phi_edges, amounts));
    EXPECT_EQ(w.has_value(), c.one_width) << c.phi_edges.back();
    if (w) {
      EXPECT_NEAR(*w, c.phi_edges[0] - c.phi_edges[1], 1e-12);
    }
  }
}

TEST(Moments, OneOccupiedClassHasNoSpreadToDescribe) {
  // Whether mid - mean rounds to 0 depends on the edges alone: 4.0-5.04 and
  // 20.2-25.4 um leave an ulp of it, 10-20 um none.
  const std::vector<std::vector<SizeClass>> cases = {
      {{4.0, 5.04, 100}},
      {{20.2, 25.4, 100}},
      {{10, 20, 100}},
      {{3.17, 4.0, 0}, {4.0, 5.04, 7.125}, {5.04, 6.35, 0}},
  };
  for (const auto& classes : cases) {
    const Moments m = ComputeStatistics(MakeDistribution(Basis::Volume, classes)).Moment;
    EXPECT_FALSE(m.Computed) << classes.front().LowerUm << " sorting " << m.SortingPhi
                             << " skewness " << m.SkewnessPhi;
    EXPECT_EQ(m.Reason, "the whole distribution is in one class; it has no spread to describe");
  }
  const Moments two =
      ComputeStatistics(MakeDistribution(Basis::Volume, {{4.0, 5.04, 99}, {5.04, 6.35, 1}})).Moment;
  ASSERT_TRUE(two.Computed);
  EXPECT_GT(two.SortingPhi, 0.0);
}

TEST(Moments, SkewedDistributionHasOppositeSignsInPhiAndMicrometres) {
  // A tail of fine material: positive phi skewness.
  const Moments m = ComputeStatistics(testing::PhiClasses({8, 7, 6, 5, 4}, {5, 10, 25, 60})).Moment;
  ASSERT_TRUE(m.Computed);
  EXPECT_GT(m.SkewnessPhi, 0.5);
  EXPECT_DOUBLE_EQ(m.SkewnessGeometric, -m.SkewnessPhi);
}

}  // namespace
}  // namespace statistics
