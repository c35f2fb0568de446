// The arithmetic of the blank, the concentration and the corrected
// calibration, as tables of cases with the laboratory's worked values.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>

#include "fullrecord/blank.h"
#include "fullrecord/calibration.h"
#include "fullrecord/concentration.h"

namespace {

using fullrecord::AnalysedVolumes;

// A record of zeros but for one count. Channel values follow the header, so channel 20 lies at
// index kHeaderValues + 20, and channel 0 is the position straight after the header.
state::RawRecord WithChannel(int channel, float count) {
  state::RawRecord r{};
  r[static_cast<std::size_t>(state::kHeaderValues + channel)] = count;
  return r;
}

// The sample's volume comes first and the blank's second: 0.5 mL against 1.0 mL gives 0.5, so 40
// blank counts weigh as 20. With neither volume given the counts are taken as they are, at scale
// 1.
TEST(BlankScale, IsTheRatioOfTheAnalysedVolumesOrOne) {
  EXPECT_EQ(fullrecord::BlankScale({}), 1.0);
  EXPECT_EQ(fullrecord::BlankScale({0.5, 1.0}), 0.5);
  EXPECT_EQ(fullrecord::BlankScale({2.0, 0.5}), 4.0);
  // One volume without the other is refused rather than taken as 1, and so are volumes that are
  // zero, negative or not finite.
  const AnalysedVolumes refused[] = {
      {0.5, std::nullopt}, {std::nullopt, 1.0}, {0.0, 1.0},
      {0.5, -1.0},         {double{NAN}, 1.0},  {0.5, double{INFINITY}},
  };
  for (const AnalysedVolumes& v : refused)
    EXPECT_THROW(fullrecord::BlankScale(v), std::invalid_argument);
}

TEST(SubtractBlank, NetCountsDetectionLimitsAndNegativesPerChannel) {
  // The net is sample - blank x scale and the limit 3 x sqrt(blank x scale). For 25 against 40 at
  // 0.5 that is 25 - 20 = 5, under the limit of 13.4 but kept; for 5 against 30 it is 5 - 15 =
  // -10, which becomes 0 and sets both flags. A net equal to its limit is not below it, as the
  // case with no counts at all shows.
  struct Case {
    const char* name;
    float sample, blank;
    double scale;
    double net, limit;
    bool below, negative;
  } cases[] = {
      // 40 counts of blank in 1.0 mL against 1,000 in 0.5 mL.
      {"the worked value", 1000, 40, 0.5, 980, 3 * std::sqrt(20.0), false, false},
      {"unscaled", 1000, 40, 1.0, 960, 3 * std::sqrt(40.0), false, false},
      {"below the detection limit, kept", 25, 40, 0.5, 5, 3 * std::sqrt(20.0), true, false},
      {"negative, set to 0", 5, 30, 0.5, 0, 3 * std::sqrt(15.0), true, true},
      {"no blank", 7, 0, 1.0, 7, 0, false, false},
      {"nothing at all", 0, 0, 1.0, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fullrecord::BlankSubtraction s =
        fullrecord::SubtractBlank(WithChannel(20, c.sample), WithChannel(20, c.blank), c.scale);
    const fullrecord::ChannelNet& ch = s.Channels[20];
    EXPECT_DOUBLE_EQ(ch.Net, c.net);
    EXPECT_DOUBLE_EQ(ch.DetectionLimit, c.limit);
    EXPECT_EQ(ch.BelowLimit, c.below);
    EXPECT_EQ(ch.WasNegative, c.negative);
    // The other channels hold 0 with a limit of 0 and must not be counted, so the totals are those
    // of channel 20 alone.
    EXPECT_EQ(s.BelowLimit, c.below ? 1 : 0);
    EXPECT_EQ(s.Negative, c.negative ? 1 : 0);
    EXPECT_DOUBLE_EQ(s.NetTotal, c.net);
    const state::RawRecord net = fullrecord::NetRecord(WithChannel(20, c.sample), s);
    // The record stores floats, so the expected net is narrowed before an exact comparison.
    EXPECT_EQ(net[state::kHeaderValues + 20], static_cast<float>(c.net));
  }
  // The worked detection limit, as the laboratory states it.
  EXPECT_EQ(std::round(3 * std::sqrt(40 * 0.5 / 1.0) * 10) / 10, 13.4);
}

TEST(SubtractBlank, LeavesTheHeaderAndPositionZeroAlone) {
  state::RawRecord sample = WithChannel(1, 10);
  sample[4] = 200;
  sample[state::kHeaderValues] = 3;  // position 0
  state::RawRecord blank = WithChannel(256, 2);
  // Larger than the sample's 3, so that subtracting here by mistake would give 0 and be noticed.
  blank[state::kHeaderValues] = 9;
  const state::RawRecord net =
      fullrecord::NetRecord(sample, fullrecord::SubtractBlank(sample, blank, 1.0));
  EXPECT_EQ(net[4], 200);
  EXPECT_EQ(net[state::kHeaderValues], 3);
  EXPECT_EQ(net[state::kHeaderValues + 1], 10);
  EXPECT_EQ(net[state::kHeaderValues + 256], 0);  // 0 - 2, set to 0
}

// The texts carry a leading space, as " 30", which the message drops. Entry 2 gives the tube,
// entry 17 the channel count, and entry 4 tells a blank from a sample.
TEST(BlankMismatch, NamesTheTubeOrTheChannelCount) {
  state::TextTable s{}, b{};
  s[2] = b[2] = " 200";
  s[17] = b[17] = " 256";
  EXPECT_EQ(fullrecord::BlankMismatch(s, b), "");
  b[2] = " 30";
  EXPECT_EQ(fullrecord::BlankMismatch(s, b),
            "the blank was measured with the 30 um tube, the sample with the 200 um tube");
  // The tube is put back first, so that the channel count is the only difference left to name.
  b[2] = " 200";
  b[17] = " 128";
  EXPECT_EQ(fullrecord::BlankMismatch(s, b), "the blank has 128 channels, the sample 256");
  b[4] = " Blank";
  EXPECT_TRUE(fullrecord::IsBlank(b));
  b[4] = " Sample";
  EXPECT_FALSE(fullrecord::IsBlank(b));
}

TEST(Concentration, ParticlesPerMlAndVolumePpmOfTheOriginalSample) {
  // 25,000 counts in 0.5 mL at a dilution of 200.
  const fullrecord::ChannelCount worked[] = {{20000, 10.0}, {5000, 20.0}};
  // 25,000 / 0.5 mL x 200 = 1.0e7 particles per mL. Each pair is a count and a diameter in um,
  // whose cube gives the volume.
  const fullrecord::Concentration c = fullrecord::ComputeConcentration(worked, 0.5, 200);
  EXPECT_EQ(c.Counted, 25000);
  EXPECT_DOUBLE_EQ(c.ParticlesPerMl, 1.0e7);
  // (20000 x 1000 + 5000 x 8000) um3 x pi/6 = 6e7 x pi/6 um3 = pi x 1e-5 mL.
  EXPECT_DOUBLE_EQ(c.ParticleVolumeMl, M_PI * 1e-5);
  // Particle volume per mL analysed, times the dilution, in millionths: about 12,566 ppm.
  EXPECT_DOUBLE_EQ(c.VolumePpm, M_PI * 1e-5 / 0.5 * 200 * 1e6);
  // Undiluted: the analysed suspension is the sample.
  EXPECT_DOUBLE_EQ(fullrecord::ComputeConcentration(worked, 0.5, 1).ParticlesPerMl, 50000);
  // A dilution of 1 is the undiluted sample, so anything smaller is refused, as is a volume that
  // is zero, negative or NaN.
  for (const auto& [volume, dilution] : {std::pair{0.0, 200.0},
                                         {-1.0, 200.0},
                                         {double{NAN}, 1.0},
                                         {0.5, 0.5},
                                         {0.5, 0.0},
                                         {0.5, double{INFINITY}}})
    EXPECT_THROW(fullrecord::ComputeConcentration(worked, volume, dilution), std::invalid_argument)
        << volume << " mL at " << dilution;
}

TEST(Calibration, TheConstantIsScaledOrReplacedAndNothingElseChanges) {
  state::RawRecord r = WithChannel(100, 1234);
  r[fullrecord::kCalibrationValue] = 175.3f;
  using Kind = fullrecord::CalibrationChange::Kind;
  // The factor is applied in double and narrowed once at the end: 175.3 x 0.956938 is about
  // 167.751. The comparison is exact, so rounding at another point could fail it. A Constant
  // change ignores the old value.
  struct Case {
    fullrecord::CalibrationChange change;
    float kc;
    const char* text;
  } cases[] = {
      {{Kind::Factor, 1.0}, 175.3f, "kd-factor=1"},
      {{Kind::Factor, 0.956938},
       static_cast<float>(double{175.3f} * 0.956938),
       "kd-factor=0.956938"},
      {{Kind::Constant, 167.75}, 167.75f, "kd=167.75"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const state::RawRecord out = fullrecord::CorrectedRecord(r, c.change);
    EXPECT_EQ(out[fullrecord::kCalibrationValue], c.kc);
    // With the old constant put back, comparing whole records shows that no other value moved.
    state::RawRecord rest = out;
    rest[fullrecord::kCalibrationValue] = r[fullrecord::kCalibrationValue];
    EXPECT_EQ(rest, r);
    EXPECT_EQ(fullrecord::ChangeText(c.change), c.text);
  }
  // Sizes scale with the constant: a D50 of 20.0 um with the factor.
  EXPECT_NEAR(20.0 * 0.956938, 19.139, 0.0005);
  // 1e300 is itself finite, but its product with 175.3 is too large for a float, so the result has
  // to be checked as well as the factor.
  for (double bad : {0.0, -1.0, double{NAN}, double{INFINITY}, 1e300})
    EXPECT_THROW(fullrecord::CorrectedConstant(175.3f, {Kind::Factor, bad}), std::invalid_argument);
}

}  // namespace
