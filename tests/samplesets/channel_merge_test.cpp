// The merge on channels, on two tubes' channels simulated from one known
// volume density: each tube sees the part of it in its own channels.
#include "samplesets/channel_merge.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using statistics::SizeClass;

// A smooth volume density over diameter, none of it zero on 0 to 128 um;
// a quadratic, so that Simpson's rule integrates it exactly.
double Density(double um) { return um * (130.0 - um) + 50.0; }
double Integral(double from, double to) {
  return (to - from) / 6.0 * (Density(from) + 4.0 * Density((from + to) / 2.0) + Density(to));
}

// A tube of `channels` channels `width` um wide, as a record gives them:
// channel 1 begins at 0 and is the amount finer than the measured range.
statistics::Distribution Tube(double width, int channels, double scale = 1.0) {
  std::vector<SizeClass> classes;
  for (int i = 2; i <= channels; ++i)
    classes.push_back({(i - 1) * width, i * width, scale * Integral((i - 1) * width, i * width)});
  return statistics::MakeDistribution(statistics::Basis::Volume, classes,
                                      scale * Integral(0, width));
}

// What the merge of the classes found for 30 and 200 um: the overlap from
// 4 to 16 um, its middle at 8 um.
samplesets::Merge Classes() {
  samplesets::Merge m;
  m.Overlap = {{4.0, 5.04, 0, 0, std::nullopt}, {12.7, 16.0, 0, 0, std::nullopt}};
  m.MiddleUm = 8.0;
  return m;
}

TEST(MergeChannels, TwoTubesOfOneDensityGiveThatDensity) {
  // 18 um over 256 channels: the middle at 8 um cuts channel 114.
  const statistics::Distribution fine = Tube(18.0 / 256, 256, 3.0);
  const statistics::Distribution coarse = Tube(0.5, 256);
  const samplesets::ChannelMerge m = samplesets::MergeChannels(fine, coarse, Classes());
  const double total = Integral(0, 128);
  // coarse over fine: the fine tube sees 0 to 18 um, the coarse one 0 to 128 um
  EXPECT_NEAR(m.ScaleFactor, Integral(0, 18) / total, 1e-6);
  double sum = m.Data.BelowRange + m.Data.AboveRange;
  EXPECT_NEAR(m.Data.BelowRange, 100.0 * Integral(0, 18.0 / 256) / total, 1e-6);
  for (const samplesets::MergedClass& c : m.Channels) {
    const SizeClass& k = c.Class;
    // A channel that the overlap's ends or the middle cut is taken as an
    // even spread over its diameter: on this sloping density the cut piece
    // is off by a tenth of a per cent of its own amount, and the scale
    // factor (through the overlap's ends) by a few parts in a million.
    const double want = 100.0 * Integral(k.LowerUm, k.UpperUm) / total;
    const bool cut = k.UpperUm == 8.0 && c.From == samplesets::Origin::Fine;
    EXPECT_NEAR(k.Amount, want, (cut ? 1e-3 : 1e-5) * want) << k.LowerUm << " to " << k.UpperUm;
    EXPECT_EQ(c.From, k.UpperUm <= 8.0 ? samplesets::Origin::Fine : samplesets::Origin::Coarse);
    sum += k.Amount;
  }
  EXPECT_NEAR(sum, 100.0, 1e-9);
  // The fine tube's part ends and the coarse tube's begins at the middle.
  std::size_t at = 0;
  while (m.Channels[at].From == samplesets::Origin::Fine) ++at;
  EXPECT_EQ(m.Channels[at - 1].Class.UpperUm, 8.0);
  EXPECT_EQ(m.Channels[at].Class.LowerUm, 8.0);
  EXPECT_EQ(m.Channels[at].Class.UpperUm, 8.5);
  EXPECT_EQ(m.Data.Classes.size(), m.Channels.size());
  EXPECT_EQ(m.Data.Classes.back().UpperUm, 128.0);
}

TEST(MergeChannels, AMiddleOnAMarginSplitsNoChannel) {
  const samplesets::ChannelMerge m =
      samplesets::MergeChannels(Tube(0.0625, 256), Tube(0.5, 256), Classes());
  // 8 um is the upper margin of fine channel 128 and the lower of coarse channel 17.
  ASSERT_EQ(m.Channels.size(), 127u + 240u);
  EXPECT_EQ(m.Channels[126].Class.LowerUm, 8.0 - 0.0625);
  EXPECT_EQ(m.Channels[127].Class.LowerUm, 8.0);
  EXPECT_EQ(m.Channels[127].Class.UpperUm, 8.5);
}

TEST(MergeChannels, ATubeWithNoVolumeInTheOverlapIsRefused) {
  // Coarse channels from 20 um only.
  std::vector<SizeClass> late = {{0.5, 20.0, 0.0}, {20.0, 40.0, 1.0}};
  const statistics::Distribution coarse =
      statistics::MakeDistribution(statistics::Basis::Volume, late);
  try {
    samplesets::MergeChannels(Tube(18.0 / 256, 256), coarse, Classes());
    ADD_FAILURE() << "merged";
  } catch (const samplesets::MergeError& e) {
    EXPECT_NE(
        std::string(e.what()).find("the coarse tube's channels hold no volume in the overlap"),
        std::string::npos)
        << e.what();
  }
}

TEST(AmountBetween, TakesACutClassInProportionToDiameter) {
  const statistics::Distribution d = statistics::MakeDistribution(
      statistics::Basis::Volume, {{1.0, 2.0, 10.0}, {2.0, 4.0, 20.0}}, 5.0, 7.0);
  EXPECT_DOUBLE_EQ(samplesets::AmountBetween(d, 1.5, 3.0), 5.0 + 10.0);
  EXPECT_DOUBLE_EQ(samplesets::AmountBetween(d, 0.0, 100.0), 30.0);  // not the outside amounts
  EXPECT_DOUBLE_EQ(samplesets::AmountBetween(d, 4.0, 5.0), 0.0);
}

}  // namespace
