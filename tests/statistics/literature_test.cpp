// Worked examples from the literature.
#include <gtest/gtest.h>

#include "distributions.h"
#include "statistics/grain_statistics.h"

namespace statistics {
namespace {

// Folk, R. L. (1980), Petrology of Sedimentary Rocks, Hemphill, Austin,
// p. 52: the method of moments on one-phi classes 0-1, 1-2, 2-3, 3-4 phi
// and a pan fraction, weights 5, 10, 30, 20 and 5 g, the pan's mid-point
// taken as 5 phi by assumption (here: a class from 4 to 6 phi). Folk gets a
// phi mean of 2.68 and a standard deviation of 1.06 phi.
TEST(Literature, FolkMomentsExample) {
  const Distribution d = testing::PhiClasses({6, 4, 3, 2, 1, 0}, {5, 20, 30, 10, 5});
  const Moments m = ComputeStatistics(d).Moment;
  ASSERT_TRUE(m.Computed) << m.Reason;
  EXPECT_NEAR(m.MeanPhi, 2.68, 0.005);
  EXPECT_NEAR(m.SortingPhi, 1.06, 0.005);
  EXPECT_NEAR(m.MeanPhi, 187.5 / 70.0, 1e-12);  // his sum of products over the weight
}

// "Example of Sieve Analysis Data Calculations, Graphs, and Data
// Presentation", J. Anderson, sedimentology laboratory manual, Georgia
// Perimeter College: weights on the -1, 0, 1, 2, 3 and 4 phi sieves and in
// the pan of 2.95, 4.95, 13.36, 9.55, 2.13, 0.46 and 0.02 g, with weight
// percentages of 8.83, 14.81, 39.98, 28.58, 6.37, 1.38 and 0.06. What stayed
// on the -1 phi sieve is coarser than 2 mm and what reached the pan finer
// than 62.5 um: sizes the analysis did not resolve.
TEST(Literature, AndersonSieveExample) {
  const Distribution d =
      testing::PhiClasses({4, 3, 2, 1, 0, -1}, {0.46, 2.13, 9.55, 13.36, 4.95}, 0.02, 2.95);
  const GrainStatistics s = ComputeStatistics(d);
  EXPECT_NEAR(s.AboveRangePct, 8.83, 0.005);
  EXPECT_NEAR(s.BelowRangePct, 0.06, 0.005);
  EXPECT_NEAR(s.Mode.Percent, 39.98, 0.005);
  EXPECT_NEAR(s.Mode.LowerUm, 500.0, 1e-9);
  // The gravel is all of the coarse remainder; the pan could be silt or clay.
  EXPECT_NEAR(s.Fractions[0].Percent.value(), 8.83, 0.005);
  EXPECT_NEAR(s.Fractions[1].Percent.value(), 14.81 + 39.98 + 28.58 + 6.37 + 1.38, 0.02);
  EXPECT_FALSE(s.Fractions[2].Percent);
  EXPECT_FALSE(s.Fractions[3].Percent);
  // 5 % coarser lies on the -1 phi sieve, beyond the measured range.
  EXPECT_FALSE(s.Graphic.Computed);
  EXPECT_NE(s.Graphic.Reason.find("D95 (coarser than the last class) lies outside"),
            std::string::npos)
      << s.Graphic.Reason;
  // The median: 36.39 % finer than 500 um, 76.36 % finer than 1 mm.
  EXPECT_NEAR(FindPercentile(s, 50)->Phi.value(), 1.0 - (50 - 36.39) / (76.36 - 36.39), 0.001);
}

}  // namespace
}  // namespace statistics
