// Analytic values for a normal distribution in phi (a log-normal one in
// micrometres). Its exact percentiles give Folk and Ward's measures in terms
// of sigma: the 5/16/25 % points lie 1.644854, 0.994458 and 0.674490 sigma
// from the mean, so the inclusive graphic sorting is 0.99567 sigma, the
// graphic kurtosis 0.99945 and the skewness 0. The moments are mean, sigma,
// 0 and 3 (raw kurtosis). The moment-ratio means follow the Hatch-Choate
// relations: for ln d normal with spread s on a volume basis, D[4,3] =
// exp(mu + s^2/2), D[3,2] = exp(mu - s^2/2), D[1,0] = exp(mu - 5 s^2/2).
#include <gtest/gtest.h>

#include <cmath>

#include "distributions.h"
#include "statistics/grain_statistics.h"

namespace statistics {
namespace {

struct NormalCase {
  double Mean, Sigma;
  const char* SortingTerm;
};

class NormalInPhi : public ::testing::TestWithParam<NormalCase> {};

TEST_P(NormalInPhi, PercentilesAndGraphicMeasures) {
  const NormalCase c = GetParam();
  const GrainStatistics s =
      ComputeStatistics(testing::NormalInPhi(c.Mean, c.Sigma, 0.005 * c.Sigma));
  // Dx has x % finer: its phi is mean + z(1 - x) sigma.
  const struct {
    int Percent;
    double Z;
  } points[] = {{5, 1.6448536},   {10, 1.2815516},  {16, 0.9944579},  {25, 0.6744898}, {50, 0.0},
                {75, -0.6744898}, {84, -0.9944579}, {90, -1.2815516}, {95, -1.6448536}};
  for (const auto& p : points) {
    SCOPED_TRACE(p.Percent);
    EXPECT_NEAR(FindPercentile(s, p.Percent)->Phi.value(), c.Mean + p.Z * c.Sigma, 2e-5 * c.Sigma);
  }
  const GraphicMeasures& g = s.Graphic;
  ASSERT_TRUE(g.Computed) << g.Reason;
  EXPECT_NEAR(g.MeanPhi, c.Mean, 1e-6);
  EXPECT_NEAR(g.MeanUm, 1000.0 * std::exp2(-c.Mean), 1e-4 * g.MeanUm);
  EXPECT_NEAR(g.SortingPhi / c.Sigma, 0.99567, 2e-5);
  EXPECT_NEAR(g.SortingGeometric, std::exp2(g.SortingPhi), 1e-12);
  EXPECT_NEAR(g.Skewness, 0.0, 1e-6);
  EXPECT_NEAR(g.Kurtosis, 0.99945, 2e-5);
  EXPECT_EQ(g.SortingTerm, c.SortingTerm);
  EXPECT_EQ(g.SkewnessTerm, "near-symmetrical");
  EXPECT_EQ(g.KurtosisTerm, "mesokurtic");
}

TEST_P(NormalInPhi, Moments) {
  const NormalCase c = GetParam();
  const double step = 0.01;
  const Moments m = ComputeStatistics(testing::NormalInPhi(c.Mean, c.Sigma, step)).Moment;
  ASSERT_TRUE(m.Computed) << m.Reason;
  EXPECT_NEAR(m.MeanPhi, c.Mean, 1e-9);
  // Grouping in classes adds step^2 / 12 to the variance (Sheppard).
  EXPECT_NEAR(m.SortingPhi, std::sqrt(c.Sigma * c.Sigma + step * step / 12.0), 1e-6);
  EXPECT_NEAR(m.SkewnessPhi, 0.0, 1e-9);
  EXPECT_NEAR(m.KurtosisPhi, 3.0, 2e-3);
  EXPECT_NEAR(m.MeanUm, 1000.0 * std::exp2(-c.Mean), 1e-6 * m.MeanUm);
  EXPECT_NEAR(m.SortingGeometric, std::exp2(m.SortingPhi), 1e-12);
  EXPECT_NEAR(m.KurtosisGeometric, m.KurtosisPhi, 1e-12);
}

TEST_P(NormalInPhi, IsoMeansFollowHatchChoate) {
  const NormalCase c = GetParam();
  const IsoMeans iso = ComputeStatistics(testing::NormalInPhi(c.Mean, c.Sigma, 0.01 * c.Sigma)).Iso;
  ASSERT_TRUE(iso.Computed) << iso.Reason;
  const double mu = std::log(1000.0) - c.Mean * std::log(2.0);
  const double s2 = std::pow(c.Sigma * std::log(2.0), 2);
  EXPECT_NEAR(iso.D43 / std::exp(mu + s2 / 2), 1.0, 1e-4);
  EXPECT_NEAR(iso.D32 / std::exp(mu - s2 / 2), 1.0, 1e-4);
  EXPECT_NEAR(iso.D10 / std::exp(mu - 5 * s2 / 2), 1.0, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Sigmas, NormalInPhi,
                         ::testing::Values(NormalCase{5.0, 0.3, "very well sorted"},
                                           NormalCase{6.5, 1.0, "moderately sorted"},
                                           NormalCase{4.0, 1.5, "poorly sorted"}));

TEST(NormalInPhi, AWiderClassGridGivesTheSameGraphicMeasures) {
  // The TA II classes are a third of a phi wide; a normal curve on them
  // still gives Folk's values to a few parts in a thousand.
  const GraphicMeasures g = ComputeStatistics(testing::NormalInPhi(6.0, 1.0, 1.0 / 3.0)).Graphic;
  EXPECT_NEAR(g.SortingPhi, 0.99567, 5e-3);
  EXPECT_NEAR(g.Kurtosis, 0.99945, 1e-2);
  EXPECT_NEAR(g.Skewness, 0.0, 1e-3);
}

}  // namespace
}  // namespace statistics
