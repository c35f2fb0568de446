// The control rules on series given as z values (mean 0, SD 1).
#include "samplesets/control_rules.h"

#include <gtest/gtest.h>

namespace {

using samplesets::Rule;

// Joins the violations in the order CheckRules returns them, so one string comparison checks the
// rules, their runs and that nothing else was reported. The baseline of mean 0 and SD 1 lets the
// values be read as z.
std::string Found(const std::vector<double>& z) {
  std::string t;
  for (const samplesets::Violation& v : samplesets::CheckRules(z, {0.0, 1.0, 0}))
    t += std::string(t.empty() ? "" : "; ") + samplesets::RuleName(v.Of) + " " +
         samplesets::RunsText(v.Runs);
  return t;
}

TEST(ControlRules, EachRuleAndTheRunsItNames) {
  struct Case {
    std::vector<double> z;
    const char* found;
  };
  // Runs are numbered from 1. Two values beyond 2 SD on the same side break 2-2s, while 2.5 and
  // -2.2 lie on opposite sides and break R-4s. Eleven values on one side give a single 10x
  // violation over runs 1-11; nine give none.
  const Case cases[] = {
      {{0.5, -0.5, 1.5, -1.5}, ""},
      {{0.5, 2.5, 0.5}, "1-2s run 2"},
      {{0.5, -3.5}, "1-3s run 2; 1-2s run 2"},
      {{2.5, 2.2, 0}, "1-2s run 1; 1-2s run 2; 2-2s runs 1-2"},
      {{2.5, -2.2}, "1-2s run 1; 1-2s run 2; R-4s runs 1-2"},
      {{1.2, 1.5, 1.1, 1.3, 0.2}, "4-1s runs 1-4"},
      {{-1.2, -1.5, -1.1, 1.3, -1.2}, ""},
      {{0.1, 0.2, 0.3, 0.1, 0.4, 0.2, 0.1, 0.3, 0.2, 0.1, 0.5, -0.1}, "10x runs 1-11"},
      {{0.1, 0.2, 0.3, 0.1, 0.4, 0.2, 0.1, 0.3, 0.2}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Found(c.z), c.found);
}

TEST(ControlRules, BaselineAndTheWorstRuleOfARun) {
  // Only the first three values count, so 30.0 is left out: the squared deviations sum to 0.32,
  // and 0.32 / 2 = 0.16 gives an SD of 0.4.
  const std::optional<samplesets::Baseline> b =
      samplesets::BaselineOf({20.0, 20.4, 19.6, 30.0}, 3, std::nullopt, std::nullopt);
  ASSERT_TRUE(b);
  EXPECT_NEAR(b->Mean, 20.0, 1e-12);
  EXPECT_NEAR(b->Sd, 0.4, 1e-12);
  EXPECT_EQ(b->Runs, 3);
  EXPECT_FALSE(samplesets::BaselineOf({20.0}, 20, std::nullopt, std::nullopt));
  EXPECT_FALSE(samplesets::BaselineOf({20.0, 20.0}, 20, std::nullopt, std::nullopt));
  const std::optional<samplesets::Baseline> set = samplesets::BaselineOf({}, 20, 19.9, 0.2);
  ASSERT_TRUE(set);
  EXPECT_EQ(set->Runs, 0);

  const std::vector<samplesets::Violation> v = samplesets::CheckRules({0, 2.5, 3.5}, {0.0, 1.0, 0});
  EXPECT_FALSE(samplesets::WorstRule(v, 0));
  // WorstRule takes an index from 0. The value 2.5 breaks 1-2s alone, but with the 3.5 after it
  // also 2-2s, which ranks worse.
  EXPECT_EQ(samplesets::WorstRule(v, 1), Rule::TwoTwoS);
  EXPECT_EQ(samplesets::WorstRule(v, 2), Rule::OneThreeS);
  EXPECT_FALSE(samplesets::Rejects(Rule::OneTwoS));
  EXPECT_TRUE(samplesets::Rejects(Rule::TenX));
}

}  // namespace
