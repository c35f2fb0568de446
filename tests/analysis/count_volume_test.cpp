#include <gtest/gtest.h>

#include <cmath>

#include "analysis/size_analysis.h"
#include "analysis_fixture.h"

namespace {

using analysis::AbandonCause;
using analysis_test::Header;
using analysis_test::MakeHeader;
using analysis_test::SetCount;

struct CountVolumeTest : ::testing::Test {
  state::RawRecord raw{};
  state::ChannelTable size{};
  state::ChannelTable pct{};
  void Margins(const Header& h = {}) { analysis::SizeMargins(MakeHeader(h), size); }
};

TEST_F(CountVolumeTest, EqualCountsGoAsTheCubesOfTheMidDiameters) {
  Margins();
  SetCount(raw, 1, 10.0f);
  SetCount(raw, 2, 10.0f);
  const analysis::Totals t = analysis::CountVolume(raw, size, pct);
  ASSERT_EQ(t.Cause, AbandonCause::None);
  EXPECT_EQ(t.TotCount, 20.0f);
  EXPECT_NEAR(pct[2] / pct[1], 27.0, 27.0 * 1e-6);
  EXPECT_NEAR(pct[1] + pct[2], 100.0, 1e-5);
  EXPECT_EQ(analysis::MidDiameter(size, 1), 25.0f / 256.0f);
  EXPECT_EQ(analysis::MidDiameter(size, 2), 75.0f / 256.0f);
}

TEST_F(CountVolumeTest, PositionZeroRaisesOnlyTheCount) {
  Margins();
  SetCount(raw, 5, 40.0f);
  const analysis::Totals before = analysis::CountVolume(raw, size, pct);
  const state::ChannelTable pct_before = pct;
  SetCount(raw, 0, 1000.0f);
  const analysis::Totals after = analysis::CountVolume(raw, size, pct);
  EXPECT_EQ(after.TotCount, 1040.0f);
  EXPECT_EQ(after.TotVol, before.TotVol);
  EXPECT_EQ(pct, pct_before);
  EXPECT_EQ(pct[0], 0.0f);
  EXPECT_EQ(pct[5], 100.0f);
}

TEST_F(CountVolumeTest, ChannelsAboveNumChan) {
  Header h;
  h.NumChan = " 64";
  Margins(h);
  SetCount(raw, 65, 1000.0f);  // mid-diameter MsSize(64) / 2 = 25
  SetCount(raw, 66, 500.0f);   // mid-diameter 0: no volume, but counted
  SetCount(raw, 256, 5.0f);
  const analysis::Totals t = analysis::CountVolume(raw, size, pct);
  ASSERT_EQ(t.Cause, AbandonCause::None);
  EXPECT_EQ(analysis::MidDiameter(size, 65), 25.0f);
  EXPECT_EQ(t.TotCount, 1505.0f);
  EXPECT_EQ(t.TotVol, 8181230.95703125);  // 1000 x SphereVol(25), exact in double
  EXPECT_EQ(pct[65], 100.0f);
  EXPECT_EQ(pct[66], 0.0f);
}

TEST_F(CountVolumeTest, PercentagesAddUpToOneHundred) {
  Margins();
  for (int i = 1; i <= 256; ++i) SetCount(raw, i, static_cast<float>((i * 37) % 101 + 1));
  const analysis::Totals t = analysis::CountVolume(raw, size, pct);
  ASSERT_EQ(t.Cause, AbandonCause::None);
  double sum = 0;
  for (int i = 1; i <= 256; ++i) sum += pct[i];
  EXPECT_NEAR(sum, 100.0, 1e-4);
  // The volume in double, formed independently.
  double vol = 0;
  for (int i = 1; i <= 256; ++i) {
    const double d = (2 * i - 1) * 25.0 / 256.0;
    vol += ((i * 37) % 101 + 1) * 12.5663708 / 3 * (d / 2) * (d / 2) * (d / 2);
  }
  EXPECT_NEAR(t.TotVol, vol, vol * 1e-6);
}

TEST_F(CountVolumeTest, NoVolumeOrFiguresOutOfRangeLeaveNoPercentages) {
  Margins();
  SetCount(raw, 0, 12.0f);  // position 0 has no volume
  analysis::Totals t = analysis::CountVolume(raw, size, pct);
  EXPECT_EQ(t.Cause, AbandonCause::NoVolume);
  EXPECT_EQ(t.TotCount, 12.0f);

  SetCount(raw, 1, 3e38f);
  SetCount(raw, 2, 3e38f);
  t = analysis::CountVolume(raw, size, pct);
  EXPECT_EQ(t.Cause, AbandonCause::CountsOutOfRange);

  SetCount(raw, 2, 0.0f);
  SetCount(raw, 200, 3e38f);  // a volume figure beyond single precision
  SetCount(raw, 1, 0.0f);
  t = analysis::CountVolume(raw, size, pct);
  EXPECT_EQ(t.Cause, AbandonCause::VolumeOutOfRange);
  for (float p : pct) ASSERT_EQ(p, 0.0f);
}

}  // namespace
