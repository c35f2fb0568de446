// The merge rule on two tubes simulated from one known distribution.
#include "samplesets/merge.h"

#include <gtest/gtest.h>

#include <cmath>

#include "state/ta_classes.h"

namespace {

using samplesets::MergeLimits;
using samplesets::MergeTubes;
using statistics::SizeClass;

// A smooth distribution on the TA II ladder from 0.63 to 64 um (TaBounds 6
// to 26): amounts that rise and fall, none zero.
std::vector<double> Known() {
  std::vector<double> v;
  for (int i = 0; i < 20; ++i) v.push_back(1.0 + 10.0 * std::exp(-std::pow((i - 11) / 5.0, 2)));
  return v;
}

// The tube's view of it: its classes TaBounds[first..last), each as % of
// what the tube sees. `tweak` multiplies one class (a tube that disagrees).
samplesets::TubeSide Tube(double tube_um, int first, int last, int tweak_at = -1,
                          double tweak = 1.0) {
  const std::vector<double> p = Known();
  std::vector<SizeClass> classes;
  double total = 0;
  for (int i = first; i < last; ++i) total += p[static_cast<std::size_t>(i - 6)];
  for (int i = first; i < last; ++i) {
    double a = 100.0 * p[static_cast<std::size_t>(i - 6)] / total;
    if (i == tweak_at) a *= tweak;
    classes.push_back({state::TaBounds[static_cast<std::size_t>(i)],
                       state::TaBounds[static_cast<std::size_t>(i + 1)], a});
  }
  return {statistics::MakeDistribution(statistics::Basis::Volume, classes), tube_um};
}

samplesets::TubeSide Fine() { return Tube(30, 6, 20); }      // 0.63 to 16 um
samplesets::TubeSide Coarse() { return Tube(200, 14, 26); }  // 4 to 64 um

void ExpectKnown(const samplesets::Merge& m) {
  const std::vector<double> p = Known();
  double total = 0;
  for (double a : p) total += a;
  ASSERT_EQ(m.Data.Classes.size(), p.size());
  double sum = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    EXPECT_NEAR(m.Data.Classes[i].Amount, 100.0 * p[i] / total, 1e-9) << i;
    EXPECT_EQ(m.Data.Classes[i].LowerUm, state::TaBounds[i + 6]);
    sum += m.Data.Classes[i].Amount;
  }
  EXPECT_NEAR(sum, 100.0, 1e-9);
}

TEST(MergeTubes, TwoTubesOfOneDistributionGiveThatDistribution) {
  const samplesets::Merge m = MergeTubes(Fine(), Coarse(), MergeLimits{});
  EXPECT_DOUBLE_EQ(m.FineFromUm, 0.6);
  EXPECT_DOUBLE_EQ(m.FineToUm, 18.0);
  EXPECT_DOUBLE_EQ(m.CoarseFromUm, 4.0);
  EXPECT_DOUBLE_EQ(m.CoarseToUm, 120.0);
  ASSERT_EQ(m.Overlap.size(), 6u);  // 4 to 16 um
  EXPECT_FLOAT_EQ(m.Overlap.front().LowerUm, 4.0f);
  EXPECT_FLOAT_EQ(m.Overlap.back().UpperUm, 16.0f);
  EXPECT_FLOAT_EQ(m.MiddleUm, 8.0f);
  // coarse over fine: what the fine tube sees over what the coarse one sees
  const std::vector<double> p = Known();
  double fine = 0, coarse = 0;
  for (int i = 0; i < 14; ++i) fine += p[static_cast<std::size_t>(i)];
  for (int i = 8; i < 20; ++i) coarse += p[static_cast<std::size_t>(i)];
  EXPECT_NEAR(m.ScaleFactor, fine / coarse, 1e-12);
  ASSERT_TRUE(m.SpreadPct);
  EXPECT_LT(*m.SpreadPct, 1e-9);
  EXPECT_FALSE(m.SpreadTooLarge);
  ExpectKnown(m);
  EXPECT_EQ(m.Classes[10].From, samplesets::Origin::Fine);    // 6.35 to 8
  EXPECT_EQ(m.Classes[11].From, samplesets::Origin::Coarse);  // 8 to 10.08
}

TEST(MergeTubes, AnOddOverlapTakesBothTubesInItsMiddleClass) {
  MergeLimits limits;
  limits.ToPct = 50;  // the fine tube up to 15 um: 4 to 12.7, five classes
  const samplesets::Merge m = MergeTubes(Fine(), Coarse(), limits);
  ASSERT_EQ(m.Overlap.size(), 5u);
  EXPECT_EQ(m.Classes[10].From, samplesets::Origin::Both);  // 6.35 to 8
  ExpectKnown(m);
}

TEST(MergeTubes, TubesThatDisagreeAreWarnedOf) {
  // The coarse tube sees half again as much at 10.08 to 12.7 um.
  const samplesets::Merge m = MergeTubes(Fine(), Tube(200, 14, 26, 18, 1.5), MergeLimits{});
  ASSERT_TRUE(m.SpreadPct);
  EXPECT_GT(*m.SpreadPct, 20.0);
  EXPECT_TRUE(m.SpreadTooLarge);
  MergeLimits lenient;
  lenient.SpreadPct = 60;
  EXPECT_FALSE(MergeTubes(Fine(), Tube(200, 14, 26, 18, 1.5), lenient).SpreadTooLarge);
}

TEST(MergeTubes, Refusals) {
  MergeLimits narrow;
  narrow.ToPct = 10;  // fine to 3 um, coarse from 4 um: nothing in both
  std::vector<SizeClass> none_in_overlap;
  for (int i = 6; i < 20; ++i)
    none_in_overlap.push_back({state::TaBounds[static_cast<std::size_t>(i)],
                               state::TaBounds[static_cast<std::size_t>(i + 1)], i < 14 ? 1.0 : 0});
  const samplesets::TubeSide empty_overlap{
      statistics::MakeDistribution(statistics::Basis::Volume, none_in_overlap), 30};
  struct Case {
    samplesets::TubeSide fine, coarse;
    MergeLimits limits;
    const char* says;
  };
  const Case cases[] = {
      {Coarse(), Coarse(), {}, "both are of the 200 um tube"},
      {Coarse(), Fine(), {}, "give the finer tube first"},
      {Fine(), Coarse(), narrow, "no class that both tubes report lies inside both usable ranges"},
      {empty_overlap, Coarse(), {}, "the fine tube has no volume in the overlap"},
  };
  for (const Case& c : cases) {
    try {
      MergeTubes(c.fine, c.coarse, c.limits);
      ADD_FAILURE() << c.says;
    } catch (const samplesets::MergeError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

}  // namespace
