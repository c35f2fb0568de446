#include <gtest/gtest.h>

#include "analysis/size_analysis.h"

namespace {

using analysis::AbandonCause;

TEST(PrepareResults, RenormalisesTheReportedClassesToOneHundred) {
  state::ClassTable count{}, vol{}, res_vol{}, res_pop{};
  // A third of the volume lies in classes outside the reported 3 .. 14.
  const float shares[] = {0,    0,    0,    5.5f, 7.25f, 1.125f, 3.3f,  0.01f, 9.9f,
                          2.2f, 0.4f, 0.7f, 1.0f, 1.9f,  0.037f, 10.0f, 22.0f};
  for (int i = 1; i <= 16; ++i) {
    vol[i] = shares[i];
    count[i] = 10.0f * i;
  }
  ASSERT_EQ(analysis::PrepareResults(count, vol, 3.0f, 14.0f, res_vol, res_pop),
            AbandonCause::None);
  float s = 0;
  for (int i = 3; i <= 14; ++i) s += res_vol[i];
  EXPECT_NEAR(s, 100.0f, 1e-4f);
  EXPECT_EQ(res_vol[15], 10.0f);  // outside the range: the copy stays
  EXPECT_EQ(res_vol[16], 22.0f);
  for (int i = 1; i <= 16; ++i) EXPECT_EQ(res_pop[i], 10.0f * i);
  // Each is its share over the single-precision sum times a single 100.
  float sum = 0;
  for (int i = 3; i <= 14; ++i) sum += shares[i];
  EXPECT_EQ(res_vol[3], static_cast<float>(static_cast<long double>(5.5f) / sum * 100));
}

TEST(PrepareResults, NoVolumeInTheReportedClasses) {
  state::ClassTable count{}, vol{}, res_vol{}, res_pop{};
  vol[15] = 100.0f;
  EXPECT_EQ(analysis::PrepareResults(count, vol, 3.0f, 14.0f, res_vol, res_pop),
            AbandonCause::NoReportedVolume);
  vol[4] = 5.0f;
  vol[5] = -5.0f;  // a sum of exactly 0 is no result either
  EXPECT_EQ(analysis::PrepareResults(count, vol, 3.0f, 14.0f, res_vol, res_pop),
            AbandonCause::NoReportedVolume);
}

}  // namespace

namespace {

TEST(MakeResultTable, FillsTheTableFromRowOneAndClearsTheRest) {
  for (double diameter : {200.0, 30.0}) {
    SCOPED_TRACE(diameter);
    const state::Tube& tube = *state::FindTube(diameter);
    state::ClassTable vol{}, pop{};
    for (int i = 1; i <= 16; ++i) {
      vol[i] = 1.5f * i;
      pop[i] = 0.25f + i;
    }
    state::ResultTable table;
    table.fill({99.0f, 99.0f});  // left over from an earlier sample
    float total = 99.0f;
    analysis::MakeResultTable(tube, vol, pop, table, total);
    const std::size_t rows = diameter == 200 ? 12 : 14;
    const std::size_t bound0 = diameter == 200 ? 14 : 6;  // TaBounds index of class 3
    float expect_total = 0.0f;
    for (std::size_t k = 1; k <= 16; ++k) {
      SCOPED_TRACE(k);
      if (k <= rows) {
        EXPECT_EQ(table[k].LowerBound, state::TaBounds[bound0 + k - 1]);
        EXPECT_EQ(table[k].VolumePct, vol[k + 2]);
        expect_total += pop[k + 2];
      } else {
        EXPECT_EQ(table[k].LowerBound, 0.0f);
        EXPECT_EQ(table[k].VolumePct, 0.0f);
      }
    }
    EXPECT_EQ(total, expect_total);  // the reported classes only, in class order
  }
}

}  // namespace
