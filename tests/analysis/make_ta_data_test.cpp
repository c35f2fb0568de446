#include <gtest/gtest.h>

#include <cmath>

#include "analysis/size_analysis.h"
#include "analysis_fixture.h"

namespace {

using analysis::AbandonCause;
using analysis_test::Header;
using analysis_test::MakeHeader;
using analysis_test::SetCount;
using analysis_test::Tube200;
using analysis_test::Tube30;

struct MakeTaDataTest : ::testing::Test {
  state::RawRecord raw{};
  state::ChannelTable size{};
  state::ClassTable count{};
  state::ClassTable pct{};
  analysis::TaTrace trace;

  // Margins 0.1 micron apart: MsSize(n) = 0.1 n.
  void TenthMicronMargins() {
    for (int n = 0; n <= 256; ++n) size[n] = static_cast<float>(0.1L * n);
  }
  AbandonCause Run(const state::Tube& tube) {
    return analysis::MakeTaData(tube, raw, size, count, pct, &trace);
  }
};

TEST_F(MakeTaDataTest, TenthMicronExample) {
  TenthMicronMargins();
  SetCount(raw, 7, 100.0f);
  SetCount(raw, 8, 50.0f);
  ASSERT_EQ(Run(Tube30()), AbandonCause::None);
  const analysis::TaClassTrace& c = trace.Classes[3];
  EXPECT_EQ(c.j, 7.0f);
  EXPECT_EQ(c.k, 8.0f);
  EXPECT_NEAR(c.LoOut, 30.0f, 1e-4f);
  EXPECT_NEAR(c.HiOut, 3.0f, 1e-4f);
  EXPECT_NEAR(count[3], 117.0f, 1e-4f);
  EXPECT_EQ(count[3], c.Final);
  EXPECT_EQ(c.AfterHi, 150.0f);
  EXPECT_EQ(trace.uDia, 0.630f);
  // The rest of channel 8 (0.794 to 0.8) belongs to class 4.
  EXPECT_NEAR(count[4], 3.0f, 1e-4f);
}

TEST_F(MakeTaDataTest, BoundaryEqualToAMargin) {
  TenthMicronMargins();
  size[8] = 0.794f;                              // channel 8: 0.7 .. 0.794, channel 9: 0.794 .. 0.9
  ASSERT_EQ(size[10], 1.00f);                    // the upper boundary of class 4 is a margin too
  const float counts[] = {100, 60, 40, 20, 10};  // channels 7 to 11
  for (int n = 7; n <= 11; ++n) SetCount(raw, n, counts[n - 7]);
  ASSERT_EQ(Run(Tube30()), AbandonCause::None);

  // Class 3 ends on MsSize(8): channel 9 holds it and is wholly outside.
  const analysis::TaClassTrace& c3 = trace.Classes[3];
  EXPECT_EQ(c3.j, 7.0f);
  EXPECT_EQ(c3.k, 9.0f);
  EXPECT_EQ(c3.HiOut, 40.0f);
  EXPECT_NEAR(count[3], 0.7 * 100 + 60, 1e-4);

  // Class 4 begins on MsSize(8): channel 9 holds it and is wholly inside;
  // it ends on MsSize(10), so channel 11 adds nothing.
  const analysis::TaClassTrace& c4 = trace.Classes[4];
  EXPECT_EQ(c4.j, 9.0f);
  EXPECT_EQ(c4.LoOut, 0.0f);
  EXPECT_EQ(c4.k, 11.0f);
  EXPECT_EQ(c4.HiOut, 10.0f);
  EXPECT_EQ(count[4], 60.0f);
}

TEST_F(MakeTaDataTest, BothBoundariesInOneChannelCountOnce) {
  for (int n = 0; n <= 256; ++n) size[n] = static_cast<float>(n);  // 1 micron wide
  SetCount(raw, 1, 1000.0f);  // channel 1 holds 0.630 .. 0.794 (class 3)
  ASSERT_EQ(Run(Tube30()), AbandonCause::None);
  const analysis::TaClassTrace& c = trace.Classes[3];
  EXPECT_EQ(c.j, 1.0f);
  EXPECT_EQ(c.k, 1.0f);
  EXPECT_EQ(c.AfterHi, 1000.0f);  // not added twice
  EXPECT_NEAR(count[3], 1000.0 * (0.794 - 0.630), 1e-3);
}

TEST_F(MakeTaDataTest, ClassesOutsideTheTubeRangeAreZero) {
  Header h;
  h.Kc = " 300";  // margins to 150 microns, 150 / 256 wide
  analysis::SizeMargins(MakeHeader(h), size);
  for (int n = 1; n <= 256; ++n) SetCount(raw, n, 10.0f);
  ASSERT_EQ(Run(Tube200()), AbandonCause::None);
  EXPECT_EQ(count[1], 0.0f);
  EXPECT_EQ(count[2], 0.0f);
  EXPECT_EQ(count[15], 0.0f);  // 64.0 .. 80.6 counted, then dropped
  EXPECT_EQ(count[16], 0.0f);
  EXPECT_GT(trace.Classes[15].Final, 0.0f);
  EXPECT_GT(trace.Classes[16].Final, 0.0f);
  for (int i : {1, 2, 15, 16}) EXPECT_EQ(pct[i], 0.0f) << i;
  for (int i = 3; i <= 14; ++i) EXPECT_GT(pct[i], 0.0f) << i;

  ASSERT_EQ(Run(Tube30()), AbandonCause::None);
  EXPECT_EQ(count[1], 0.0f);
  EXPECT_EQ(count[2], 0.0f);
  EXPECT_GT(count[16], 0.0f);
}

TEST_F(MakeTaDataTest, CasesWithoutAResult) {
  count.fill(9.0f);
  // Sizes ending at 50 microns: the 200 micron classes reach 101.6.
  analysis::SizeMargins(MakeHeader({}), size);
  SetCount(raw, 30, 5.0f);
  EXPECT_EQ(Run(Tube200()), AbandonCause::BoundaryBeyondSizes);
  // A last boundary equal to the largest margin has no holding channel either.
  for (int n = 0; n <= 256; ++n) size[n] = 16.0f * n / 256;
  EXPECT_EQ(Run(Tube30()), AbandonCause::BoundaryBeyondSizes);
  // Counts only outside the classes.
  analysis::SizeMargins(MakeHeader({}), size);
  raw.fill(0.0f);
  SetCount(raw, 200, 5.0f);  // about 39 microns, beyond 16.0
  EXPECT_EQ(Run(Tube30()), AbandonCause::NoClassVolume);
  // Counts too large for single precision.
  SetCount(raw, 10, 3e38f);
  SetCount(raw, 11, 3e38f);
  EXPECT_EQ(Run(Tube30()), AbandonCause::ClassesOutOfRange);
  for (int i = 1; i <= 16; ++i) ASSERT_EQ(count[i], 9.0f) << "written on a failure";
}

TEST(HoldingChannel, FirstUpperMarginAboveTheDiameter) {
  state::ChannelTable size{};
  for (int n = 0; n <= 64; ++n) size[n] = 0.5f * n;
  EXPECT_EQ(analysis::HoldingChannel(size, 0.0f), 1);
  EXPECT_EQ(analysis::HoldingChannel(size, 0.49f), 1);
  EXPECT_EQ(analysis::HoldingChannel(size, 0.5f), 2);
  EXPECT_EQ(analysis::HoldingChannel(size, 31.9f), 64);
  EXPECT_FALSE(analysis::HoldingChannel(size, 32.0f));
}

// Counts spread evenly over diameter: with the same count c in every
// channel of width w, a class gets c (TaHi - TaLo) / w. Worked here in
// double, independently of the conversion.
void CheckEvenSpread(const state::Tube& tube, const char* kc, double width) {
  SCOPED_TRACE(kc);
  Header h;
  h.Kc = kc;
  state::ChannelTable size{};
  analysis::SizeMargins(MakeHeader(h), size);
  ASSERT_EQ(size[1], static_cast<float>(width));
  const double c = 1000.0;
  state::RawRecord raw{};
  for (int n = 1; n <= 256; ++n) SetCount(raw, n, static_cast<float>(c));
  state::ClassTable count{}, pct{};
  ASSERT_EQ(analysis::MakeTaData(tube, raw, size, count, pct), AbandonCause::None);

  const int base = tube.Diameter == 30.0f ? 4 : 12;
  const int last = tube.Diameter == 30.0f ? 16 : 14;
  double expect_count[17] = {}, expect_vol[17] = {}, total = 0;
  for (int i = 3; i <= last; ++i) {
    const double lo = state::TaBounds[base + i - 1], hi = state::TaBounds[base + i];
    expect_count[i] = c * (hi - lo) / width;
    const double r = (lo + hi) / 4;  // radius at the mid-diameter
    expect_vol[i] = expect_count[i] * 12.5663708 * r * r * r / 3;
    total += expect_vol[i];
  }
  for (int i = 1; i <= 16; ++i) {
    // Each stored step rounds by at most 2^-24 of figures no larger than
    // the class count plus two channels' counts, over some 20 steps.
    const double tol = 20 * std::ldexp(expect_count[i] + 2 * c, -24);
    EXPECT_NEAR(count[i], expect_count[i], i >= 3 && i <= last ? tol : 0.0) << i;
    const double expect_pct = expect_vol[i] / total * 100;
    EXPECT_NEAR(pct[i], expect_pct, 1e-5 * expect_pct + 1e-6) << i;
  }
}

TEST(MakeTaDataEvenSpread, ThirtyMicronTube) { CheckEvenSpread(Tube30(), " 100", 25.0 / 128); }
TEST(MakeTaDataEvenSpread, TwoHundredMicronTube) { CheckEvenSpread(Tube200(), " 300", 75.0 / 128); }

}  // namespace

// The classes take the channel holding each boundary as the first upper
// margin above it, whatever order the margins come in: margins that fall
// back (a damaged calibration) must not change which channel is found.
TEST_F(MakeTaDataTest, HoldingChannelsAsTheFirstMarginAbove) {
  std::uint32_t seed = 12345u;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  int checked = 0;
  for (int table = 0; table < 50; ++table) {
    for (int n = 0; n <= 256; ++n) {
      // Rising margins, with now and then one that falls back below its neighbours.
      size[n] = (table < 25 ? 0.12f : 0.9f) * static_cast<float>(n) *
                (table % 2 == 0 || next() > 0.1f ? 1.0f : next());
    }
    for (int n = 1; n <= 256; ++n) SetCount(raw, n, 1.0f + static_cast<float>(n % 7));
    for (const state::Tube* tube : {&Tube30(), &Tube200()}) {
      if (Run(*tube) != AbandonCause::None) continue;
      ++checked;
      for (int i = 3; i <= 16; ++i) {
        const analysis::TaClassTrace& c = trace.Classes[i];
        EXPECT_EQ(c.j, static_cast<float>(*analysis::HoldingChannel(size, c.TaLo)))
            << table << " " << i;
        EXPECT_EQ(c.k, static_cast<float>(*analysis::HoldingChannel(size, c.TaHi)))
            << table << " " << i;
      }
    }
  }
  EXPECT_GE(checked, 40) << "most tables must reach the classes";
}
