// The tube table: what each accepted diameter means for the TA II classes.
#include "state/ta_classes.h"

#include <gtest/gtest.h>

#include <limits>

#include "state/run_state.h"

namespace {

TEST(TubeTable, ADiameterIsFoundByExactEquality) {
  struct Case {
    double diameter;
    float expected;  // 0: no tube
  };
  const Case cases[] = {
      {30, 30}, {200, 200}, {3e1, 30}, {30.0000001, 0}, {30.000002f, 0},
      {100, 0}, {0, 0},     {-30, 0},  {199.99998f, 0}, {300, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.diameter);
    const state::Tube* t = state::FindTube(c.diameter);
    if (c.expected == 0) {
      EXPECT_EQ(t, nullptr);
    } else {
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->Diameter, c.expected);
    }
  }
  EXPECT_EQ(state::DefaultTube.Diameter, 200.0f);
  EXPECT_EQ(state::TubeChoices(), "30 or 200");
}

TEST(TubeTable, RangeAndClassesOfEachTube) {
  struct Case {
    double diameter;
    int base, top_index;
    float top, first, last, offset, top_diameter, class3_lower, class16_upper;
  };
  const Case cases[] = {
      {200, 12, 25, 50.8f, 3, 14, 11, 64.0f, 4.0f, 101.6f},
      {30, 4, 19, 12.7f, 3, 16, 3, 16.0f, 0.630f, 16.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.diameter);
    const state::Tube& t = *state::FindTube(c.diameter);
    EXPECT_EQ(t.TaBase, c.base);
    EXPECT_EQ(state::TaBoundsIndex(t.TaTopBound), c.top_index);
    EXPECT_EQ(t.TaTopBound, c.top);
    EXPECT_EQ(t.TaFirstChan, c.first);
    EXPECT_EQ(t.TaLastChan, c.last);
    EXPECT_EQ(t.TaChanOffset(), c.offset);
    EXPECT_EQ(t.TopDiameter(), c.top_diameter);
    EXPECT_EQ(t.LowerBound(3), c.class3_lower);
    EXPECT_EQ(t.UpperBound(16), c.class16_upper);
    // A class's upper boundary is the next one's lower boundary.
    for (int i = 1; i < state::kTaClasses; ++i) EXPECT_EQ(t.UpperBound(i), t.LowerBound(i + 1));
  }
}

TEST(TubeTable, RowsOfEachTubesTableAreItsReportedClasses) {
  struct Case {
    double diameter;
    int rows, first_class, last_class;
  };
  const Case cases[] = {{200, 12, 3, 14}, {30, 14, 3, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.diameter);
    const state::Tube& t = *state::FindTube(c.diameter);
    const state::ClassRange r = t.Range();
    EXPECT_EQ(r.First, c.first_class);
    EXPECT_EQ(r.Last, c.last_class);
    EXPECT_EQ(t.ReportedClasses(), c.rows);
    EXPECT_EQ(r.Rows(), c.rows);
    EXPECT_EQ(t.ClassOfRow(1), c.first_class);
    EXPECT_EQ(t.ClassOfRow(c.rows), c.last_class);
    EXPECT_FALSE(r.HasRow(0));
    EXPECT_TRUE(r.HasRow(c.rows));
    EXPECT_FALSE(r.HasRow(c.rows + 1));
    // The sample that took the tube reports the same classes.
    state::SampleInfo s;
    s.TubeDia = 0.0f;
    s.TakeTube(t);
    EXPECT_EQ(s.TubeDia, t.Diameter);
    EXPECT_EQ(s.TaChanOffset, t.TaChanOffset());
    EXPECT_EQ(s.Classes().First, r.First);
    EXPECT_EQ(s.Classes().Last, r.Last);
  }
  EXPECT_EQ(state::MostReportedClasses(), 14);
}

TEST(TubeTable, ChannelRangeRoundsHalfToEvenInsideTheTable) {
  struct Case {
    float first, last;
    int want_first, want_last;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {3, 14, 3, 14},     {3, 16, 3, 16},       {2.5f, 14.5f, 2, 14}, {3.5f, 13.5f, 4, 14},
      {0, 0, 1, 0},       {-5, 40, 1, 16},      {17, 16, 17, 16},     {nan, nan, 1, 0},
      {-inf, inf, 1, 16}, {2.6f, 13.4f, 3, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
    const state::ClassRange r = state::ChannelRange(c.first, c.last);
    EXPECT_EQ(r.First, c.want_first);
    EXPECT_EQ(r.Last, c.want_last);
  }
  EXPECT_EQ(state::ChannelRange(17, 16).Rows(), 0);
  EXPECT_EQ(state::ChannelRange(0, 0).Rows(), 0);
}

TEST(TaBounds, EndsAndExactLookups) {
  EXPECT_EQ(state::TaBounds[1], 0.198f);
  EXPECT_EQ(state::TaBounds[38], 1024.0f);
  EXPECT_EQ(state::TaBoundsIndex(50.8f), 25);
  EXPECT_EQ(state::TaBoundsIndex(12.7f), 19);
  EXPECT_EQ(state::TaBoundsIndex(12.70001f), 0);
}

}  // namespace
