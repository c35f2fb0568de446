// Replicate statistics, the count check and the reference-material arithmetic.
#include "samplesets/replicates.h"

#include <gtest/gtest.h>

#include <cmath>

#include "samplesets/reference_material.h"
#include "state/ta_classes.h"

namespace {

TEST(Replicates, TheWorkedD50s) {
  // The SD divides by N - 1: 0.32 / 2 = 0.16, whose root is 0.4, or 2 % of the mean of 20. A
  // single value therefore has no SD, and the optional stays empty.
  const samplesets::Spread s = samplesets::SpreadOf({20.0, 20.4, 19.6});
  EXPECT_EQ(s.N, 3);
  EXPECT_NEAR(s.Mean, 20.0, 1e-12);
  ASSERT_TRUE(s.Sd && s.CvPct);
  EXPECT_NEAR(*s.Sd, 0.4, 1e-12);
  EXPECT_NEAR(*s.CvPct, 2.0, 1e-10);
  EXPECT_FALSE(samplesets::SpreadOf({20.0}).Sd);
}

TEST(Replicates, TotalCountsAgreeWithinThreeTimesTheirCountingError) {
  struct Case {
    double n1, n2;
    bool flagged;
  };
  // The limit is three times the root of the summed counts. For 10000 and 9500 that is 3 x 139.6 =
  // 418.9, so a difference of 500 is flagged; for 10000 and 9700 it is 421.1, and 300 passes. The
  // order of the two does not matter.
  const Case cases[] = {
      {10000, 9500, true}, {10000, 9700, false}, {9500, 10000, true}, {100, 100, false}};
  for (const Case& c : cases) EXPECT_EQ(samplesets::CountsDisagree(c.n1, c.n2), c.flagged) << c.n2;
  EXPECT_NEAR(samplesets::CountLimit(10000, 9500), 418.9, 0.05);
}

// Runs of a distribution on the 200 um tube's classes, its peak moved by
// `shift` (in fractions of a class) to make replicates that differ.
samplesets::ReplicateRun Replicate(double shift, double count = 10000) {
  std::vector<statistics::SizeClass> classes;
  for (int i = 14; i < 26; ++i) {
    // The peak lies midway between i = 19 and 20 when shift is 0, and 0.1 moves it by a tenth of a
    // class. The constant 0.5 added below keeps every class above zero.
    const double x = i - 19.5 - shift;
    classes.push_back({state::TaBounds[static_cast<std::size_t>(i)],
                       state::TaBounds[static_cast<std::size_t>(i + 1)],
                       0.5 + 10 * std::exp(-x * x / 4)});
  }
  return {"run", statistics::MakeDistribution(statistics::Basis::Volume, classes), count};
}

TEST(Replicates, AGroupFailsOnTheCvOfD50AndTheLimitsWidenForFineSediment) {
  const std::vector<samplesets::ReplicateRun> same = {Replicate(0), Replicate(0), Replicate(0)};
  const samplesets::GroupResult agree = samplesets::CompareReplicates(same, {});
  EXPECT_TRUE(agree.Judged);
  EXPECT_TRUE(agree.Passes);
  ASSERT_EQ(agree.Measures.size(), 5u);
  EXPECT_EQ(agree.Measures[1].Name, "D50");
  EXPECT_NEAR(*agree.Measures[1].Value.CvPct, 0.0, 1e-9);
  ASSERT_EQ(agree.Classes.size(), 12u);
  EXPECT_EQ(agree.Classes[0].Pct.N, 3);

  const std::vector<samplesets::ReplicateRun> apart = {Replicate(-0.1), Replicate(0),
                                                       Replicate(0.1, 9500)};
  const samplesets::GroupResult seen = samplesets::CompareReplicates(apart, {});
  // The limits below are set from the CV these runs really give, so the test does not depend on
  // the exact D50s. The assertion after it makes sure that the CV is not close to zero.
  const double cv = *seen.Measures[1].Value.CvPct;
  ASSERT_GT(cv, 0.5);
  samplesets::ReplicateLimits limits;
  limits.D50CvPct = cv * 0.75;  // between the limit and twice it
  // The other measures get a limit too wide to fail, so the verdict rests on D50 alone.
  limits.OtherCvPct = 100;
  const samplesets::GroupResult coarse = samplesets::CompareReplicates(apart, limits);
  EXPECT_FALSE(coarse.Passes);
  EXPECT_TRUE(coarse.Measures[1].Fails);
  // The classes end at 64 um, so any D50 here is below 1000. The doubled limit is 2 x 0.75 = 1.5
  // times the CV, and the same runs that failed now pass.
  limits.FineD50Um = 1000;  // the group's D50 counts as fine: twice the limit
  const samplesets::GroupResult fine = samplesets::CompareReplicates(apart, limits);
  EXPECT_TRUE(fine.Passes);
  EXPECT_DOUBLE_EQ(*fine.Measures[1].LimitPct, cv * 1.5);
  // 10,000 against 9,500 counts, twice; 10,000 and 10,000 not.
  EXPECT_EQ(seen.CountsFlagged.size(), 2u);
}

TEST(ReferenceMaterials, TheWorkedDeviationsAndTheCorrectionFactor) {
  EXPECT_NEAR(samplesets::DeviationPct(20.9, 20.0), 4.5, 1e-12);
  EXPECT_FALSE(samplesets::WithinTolerance(4.5, 4.0));
  // The factor is certified over measured size, 20.0 / 20.9, so a reading that is too large gives
  // a factor below 1.
  EXPECT_NEAR(samplesets::CorrectionFactor(20.0, 20.9), 0.956938, 5e-7);
  EXPECT_NEAR(samplesets::DeviationPct(20.7, 20.0), 3.5, 1e-12);
  EXPECT_TRUE(samplesets::WithinTolerance(3.5, 4.0));

  samplesets::ReferenceMaterial m;
  ASSERT_EQ(samplesets::ParseReferenceMaterial("LATEX20 lab=LX* d50=20.0", m), std::nullopt);
  // The settings text names no tolerance, so the 4 % is the default. The factor for Kd is printed
  // only when the run lies outside it.
  EXPECT_EQ(samplesets::RunVerdict(m, 20.9),
            "LATEX20: D50 20.90 um, +4.5 % from 20 um - OUTSIDE 4 %; Kd x 0.956938");
  EXPECT_EQ(samplesets::RunVerdict(m, 20.7),
            "LATEX20: D50 20.70 um, +3.5 % from 20 um - within 4 %");
}

TEST(ReferenceMaterials, HowTheSettingsWriteThem) {
  struct Case {
    const char* text;
    const char* shown;  // nullptr: refused
  };
  // The accepted texts come back in one fixed form: single blanks, the pattern before the size, no
  // per cent sign, trailing zeros dropped and the default tolerance written out.
  const Case cases[] = {
      {"LATEX20 lab=LX* d50=20.0", "LATEX20 lab=LX* d50=20 tolerance=4"},
      {"L10  sample=LATEX?10  mode=10.2 tolerance=3%  runs=10",
       "L10 sample=LATEX?10 mode=10.2 tolerance=3 runs=10"},
      {"G d43=5 lab=QC* baseline=5.1/0.05", "G lab=QC* d43=5 tolerance=4 baseline=5.1/0.05"},
      {"LATEX20 d50=20", nullptr},          // no pattern
      {"LATEX20 lab=LX*", nullptr},         // no certified size
      {"LATEX20 lab=LX* d50=-1", nullptr},  //
      {"LATEX20 lab=LX* d50=20 d43=20", nullptr},
      {"LATEX20 lab=LX* d50=20 colour=red", nullptr},
      {"LATEX 20 lab=LX* d50=20", nullptr},  // "20" is not key=value
      {"LATEX20 lab=LX* d50=20 tolerance=0", nullptr},
      {"LATEX20 lab=LX* d50=20 runs=1", nullptr},
      {"NAME/WITH/SLASH lab=LX* d50=20", nullptr},
  };
  for (const Case& c : cases) {
    samplesets::ReferenceMaterial m;
    // The parser returns the reason for a refusal, and an empty optional when the text was
    // accepted.
    const std::optional<std::string> why = samplesets::ParseReferenceMaterial(c.text, m);
    if (c.shown == nullptr) {
      EXPECT_TRUE(why) << c.text;
    } else {
      ASSERT_FALSE(why) << c.text << ": " << *why;
      EXPECT_EQ(samplesets::ReferenceMaterialText(m), c.shown);
    }
  }
  samplesets::ReferenceMaterial lab, id;
  ASSERT_FALSE(samplesets::ParseReferenceMaterial("A lab=lx* d50=20", lab));
  ASSERT_FALSE(samplesets::ParseReferenceMaterial("B sample=LATEX-?? d50=20", id));
  EXPECT_TRUE(samplesets::Recognises(lab, "LX12", "CORE 1"));
  EXPECT_FALSE(samplesets::Recognises(lab, "AB12", "LX12"));
  EXPECT_TRUE(samplesets::Recognises(id, "AB12", "latex-07"));
  EXPECT_FALSE(samplesets::Recognises(id, "AB12", "LATEX-7"));
}

}  // namespace
