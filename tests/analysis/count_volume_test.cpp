#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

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

// The running total in double, rounded by way of extended precision, bit for
// bit: near a midpoint between doubles the two roundings differ from one.
TEST(ExtendedSum, SameBitsAsTheSumInExtendedPrecision) {
  auto reference = [](double a, double b) {
    return static_cast<double>(static_cast<long double>(a) + static_cast<long double>(b));
  };
  auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
  struct Case {
    double a, b;
  };
  const Case crafted[] = {
      {1.0, 0x1p-53},               // a tie: stays on the even 1
      {1.0, 0x1p-53 + 0x1p-70},     // just above the tie: extended rounds it onto the tie
      {1.0, -(0x1p-54 + 0x1p-72)},  // below a power of two the tie is a quarter unit
      {0x1p52 + 1, 0.5 + 0x1p-20},  // just above a tie, far from extended's reach
      {1e308, 1e308},               // beyond double: infinity
      {-0.0, -0.0},                 // the sign of a zero sum
      {5e-324, 5e-324},             // the smallest numbers
      {3.0, -3.0},
  };
  for (const Case& c : crafted) {
    EXPECT_EQ(bits(analysis::ExtendedSum(c.a, c.b)), bits(reference(c.a, c.b)))
        << std::hexfloat << c.a << " + " << c.b;
  }
  // Totals as the counts build them, and sums whose error lies anywhere
  // from nothing to half a unit.
  std::mt19937_64 random(20261231u);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int n = 0; n < 200000; ++n) {
    const double a = std::ldexp(unit(random), static_cast<int>(random() % 80) - 10);
    double b = std::ldexp(unit(random), static_cast<int>(random() % 80) - 10);
    if (n % 3 == 0) b = -b;
    if (n % 5 == 0) {
      // An error of about half a unit of a + b, with a few extended units either side.
      const double s = a + b;
      const int e = std::ilogb(s);
      b += std::ldexp(0.5 + static_cast<double>(static_cast<int>(random() % 9) - 4) * 0x1p-11,
                      e - 52);
    }
    ASSERT_EQ(bits(analysis::ExtendedSum(a, b)), bits(reference(a, b)))
        << std::hexfloat << a << " + " << b;
  }
}

// The totals and the percentages bit for bit as every channel's volume and
// share worked out in full gives them: channels without particles, minus
// zeros, negative and huge sizes (volumes beyond single precision) included.
TEST(CountVolume, SameBitsAsEveryChannelWorkedOut) {
  auto reference = [](const state::RawRecord& raw, const state::ChannelTable& size,
                      state::ChannelTable& pct) {
    analysis::Totals t;
    pct.fill(0.0f);
    state::ChannelTable work{};
    for (int i = 0; i <= 256; ++i) {
      const float c = raw[78 + i];
      t.TotCount = static_cast<float>(static_cast<long double>(t.TotCount) + c);
      if (i == 0) continue;
      const float v = analysis::SphereVol(analysis::MidDiameter(size, i));
      t.TotVol =
          static_cast<double>(static_cast<long double>(t.TotVol) + static_cast<long double>(c) * v);
      work[i] = v;
    }
    if (!std::isfinite(t.TotCount)) return t.Cause = AbandonCause::CountsOutOfRange, t;
    if (!std::isfinite(t.TotVol)) return t.Cause = AbandonCause::VolumeOutOfRange, t;
    if (t.TotVol == 0.0) return t.Cause = AbandonCause::NoVolume, t;
    for (int i = 1; i <= 256; ++i) {
      const float w = static_cast<float>(static_cast<long double>(raw[78 + i]) * work[i]);
      const float p = static_cast<float>(static_cast<long double>(w) / t.TotVol * 100.0L);
      if (!std::isfinite(w) || !std::isfinite(p)) {
        pct.fill(0.0f);
        return t.Cause = AbandonCause::VolumeOutOfRange, t;
      }
      pct[i] = p;
    }
    return t;
  };
  auto bits = [](auto x) {
    if constexpr (sizeof(x) == 4)
      return static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(x));
    else
      return std::bit_cast<std::uint64_t>(x);
  };
  std::mt19937 random(31122026u);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const float scales[] = {0.1f, 1.0f, -0.5f, 1e11f, 3e12f, 1e13f};
  for (int n = 0; n < 3000; ++n) {
    state::RawRecord raw{};
    state::ChannelTable size{};
    const float scale = scales[n % 6];
    for (int i = 0; i <= 256; ++i)
      size[i] = scale * static_cast<float>(i) * (1.0f + 0.01f * unit(random));
    for (int i = 0; i <= 256; ++i) {
      const float u = unit(random);
      raw[78 + i] = u < 0.5f ? 0.0f : u < 0.55f ? -0.0f : std::floor(1000.0f * unit(random));
      // Every seventh record has counts of any size and sign (the sum
      // beyond the float range, subnormals, cancellations) and fractions.
      if (n % 7 == 3 && u >= 0.55f) {
        const auto any = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        raw[78 + i] = std::isfinite(any) ? any : 0.5f;
      }
      if (n % 7 == 5 && u >= 0.55f) raw[78 + i] = (unit(random) - 0.3f) * 3e37f;
    }
    state::ChannelTable got{}, want{};
    const analysis::Totals a = analysis::CountVolume(raw, size, got);
    const analysis::Totals b = reference(raw, size, want);
    ASSERT_EQ(a.Cause, b.Cause) << n;
    ASSERT_EQ(bits(a.TotCount), bits(b.TotCount)) << n;
    ASSERT_EQ(bits(a.TotVol), bits(b.TotVol)) << n;
    for (int i = 1; i <= 256; ++i) ASSERT_EQ(bits(got[i]), bits(want[i])) << n << " channel " << i;
  }
}
