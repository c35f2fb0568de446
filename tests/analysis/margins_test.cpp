#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "analysis/size_analysis.h"
#include "analysis_fixture.h"

namespace {

using analysis::AbandonCause;
using analysis_test::Header;
using analysis_test::MakeHeader;

TEST(NthRoot, CubeRoots) {
  EXPECT_EQ(analysis::NthRoot(3.0f, 8.0f), 2.0f);
  EXPECT_EQ(analysis::NthRoot(3.0f, 27.0f), 3.0f);
  EXPECT_EQ(analysis::NthRoot(3.0f, 1.0f), 1.0f);
  EXPECT_EQ(analysis::NthRoot(2.0f, 16.0f), 4.0f);
  EXPECT_NEAR(analysis::NthRoot(3.0f, 12.8f), 2.3392142f, 3e-7f);
}

// The cube root is the power 1/3 in extended precision rounded to single
// precision, bit for bit, whatever road it takes: every 997th float from the
// smallest to the largest, and the usual binade of ApCurrent x Gain, every 7th.
TEST(NthRoot, CubeRootAsThePowerInExtendedPrecision) {
  auto reference = [](float x) {
    return static_cast<float>(std::pow(static_cast<long double>(x), 1.0L / 3.0L));
  };
  const std::uint32_t largest = std::bit_cast<std::uint32_t>(3.4028235e38f);
  for (std::uint32_t b = 1; b <= largest; b += 997) {
    const float x = std::bit_cast<float>(b);
    ASSERT_EQ(std::bit_cast<std::uint32_t>(analysis::NthRoot(3.0f, x)),
              std::bit_cast<std::uint32_t>(reference(x)))
        << x;
  }
  for (std::uint32_t b = std::bit_cast<std::uint32_t>(8.0f);
       b < std::bit_cast<std::uint32_t>(16.0f); b += 7) {
    const float x = std::bit_cast<float>(b);
    ASSERT_EQ(analysis::NthRoot(3.0f, x), reference(x)) << x;
  }
}

TEST(SphereVol, UsesTheLiteralConstant) {
  EXPECT_EQ(analysis::SphereVol(2.0f), static_cast<float>(12.5663708 / 3));
  EXPECT_EQ(analysis::SphereVol(0.0f), 0.0f);
  // h = 12.5 exactly: 1953.125 * 12.5663708 / 3 = 8181.2309895833.., nearest float below.
  EXPECT_EQ(analysis::SphereVol(25.0f), 8181.23095703125f);
}

TEST(SizeMargins, ExampleOf256Channels) {
  state::ChannelTable size{};
  const analysis::HeaderSettings s = analysis::SizeMargins(MakeHeader({}), size);
  EXPECT_EQ(s.Kc, 100.0f);
  EXPECT_EQ(s.NumChan, 256.0f);
  EXPECT_EQ(s.ApCurrent, 1.0f);
  EXPECT_EQ(s.Gain, 8.0f);
  EXPECT_EQ(size[0], 0.0f);
  EXPECT_EQ(size[128], 25.0f);
  EXPECT_EQ(size[256], 50.0f);
  for (int i = 1; i <= 256; ++i) EXPECT_EQ(size[i], 25.0f * i / 128.0f) << i;  // exact here
}

TEST(SizeMargins, FewerChannelsKeepTheLargestMarginAndClearTheRest) {
  state::ChannelTable size{};
  analysis::SizeMargins(MakeHeader({}), size);  // a previous sample with 256 channels
  const struct {
    const char* text;
    int channels;
  } cases[] = {{" 128", 128}, {" 64", 64}};
  for (const auto& c : cases) {
    Header h;
    h.NumChan = c.text;
    analysis::SizeMargins(MakeHeader(h), size);
    EXPECT_EQ(size[c.channels], 50.0f);
    EXPECT_EQ(size[1], 50.0f / c.channels);  // twice the width per halving
    for (int i = c.channels + 1; i <= 256; ++i) ASSERT_EQ(size[i], 0.0f) << c.text << " " << i;
  }
}

TEST(SizeMargins, SettingsComeBackFromTheHeaderTexts) {
  Header h;
  h.Kc = " 123.4567";
  h.ApCurrent = " 1.6";
  state::ChannelTable size{};
  const analysis::HeaderSettings s = analysis::SizeMargins(MakeHeader(h), size);
  EXPECT_EQ(s.Kc, 123.4567f);
  EXPECT_EQ(s.ApCurrent, 1.6f);
  // The product is stored in single precision before its root is taken.
  const float r = analysis::NthRoot(3.0f, 1.6f * 8.0f);
  EXPECT_EQ(size[256], static_cast<float>(123.4567f * 256.0L / (256.0L * r)));
  EXPECT_NEAR(size[256], 123.4567 / std::cbrt(12.8), 1e-5);
}

TEST(SizeMargins, UnusableHeadersLeaveNoMargins) {
  struct Case {
    Header h;
    AbandonCause cause;
  };
  auto with = [](auto set) {
    Header h;
    set(h);
    return h;
  };
  const Case cases[] = {
      {with([](Header& h) { h.NumChan = " Not Set"; }), AbandonCause::NoChannels},
      {with([](Header& h) { h.NumChan = " 512"; }), AbandonCause::BadChannelCount},
      {with([](Header& h) { h.NumChan = "-64"; }), AbandonCause::BadChannelCount},
      {with([](Header& h) { h.NumChan = " .4"; }), AbandonCause::BadChannelCount},
      {with([](Header& h) { h.Gain = " Not Set"; }), AbandonCause::NoCurrentGain},
      {with([](Header& h) { h.ApCurrent = "-1"; }), AbandonCause::NoCurrentGain},
      {with([](Header& h) { h.ApCurrent = " 1E38"; }), AbandonCause::SizesOutOfRange},
      {with([](Header& h) { h.Kc = " 1E300"; }), AbandonCause::SizesOutOfRange},
  };
  for (const Case& c : cases) {
    state::ChannelTable size{};
    size.fill(7.0f);
    const analysis::HeaderSettings s = analysis::SizeMargins(MakeHeader(c.h), size);
    EXPECT_EQ(analysis::CheckSettings(s), c.cause) << c.h.NumChan << c.h.Gain << c.h.Kc;
    for (float m : size) ASSERT_EQ(m, 0.0f);
  }
  EXPECT_EQ(analysis::CheckSettings(analysis::ReadSettings(MakeHeader({}))), AbandonCause::None);
}

TEST(SizeMargins, MarginsBeyondSinglePrecisionAreCaught) {
  Header h;
  h.Kc = " 3E38";
  h.ApCurrent = " 1E-30";
  state::ChannelTable size{};
  const analysis::HeaderSettings s = analysis::SizeMargins(MakeHeader(h), size);
  EXPECT_EQ(analysis::CheckSettings(s), AbandonCause::None);
  EXPECT_EQ(analysis::CheckMargins(size), AbandonCause::SizesOutOfRange);
}

}  // namespace
