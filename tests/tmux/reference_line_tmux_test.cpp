// A reference material's run saved at the bench: the line after "Saved as
// sample N ..." gives its deviation and verdict; other samples get none.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "run_driver.h"

namespace {

constexpr const char* kDecision =
    "S - Save the data   R - Reprint  E - Exit (Data no good)   [S] ?";

TEST(ReferenceLineAtTheBench, SavedReferenceRunsAreJudgedInOneLine) {
  support::TempDir dir;
  dir.Write("MSII.DAT", wholerun::DemoFile("MSII.DAT"));
  dir.Write("MS_LABEL.DAT", wholerun::DemoFile("MS_LABEL.DAT"));
  wholerun::Run run(dir, {{"GRANULOG_REFERENCE", "LATEX lab=LX* d50=20"}});
  ASSERT_NO_FATAL_FAILURE(run.StartUp({}));
  const wholerun::Shown one =
      run.Describe({}, {"bench tech", "qc", "-", "-", "LATEX DAILY", "lx1", ""});
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_NO_FATAL_FAILURE(run.Answer(kDecision, ""));
  ASSERT_NO_FATAL_FAILURE(
      run.Expect("Saved as sample 1 of the archive (lab number LX1).\nLATEX: D50 "));
  const std::string screen = run.Screen();
  EXPECT_TRUE(std::regex_search(
      screen, std::regex("\nLATEX: D50 [0-9]+\\.[0-9]{2} um, [+-][0-9]+\\.[0-9] % from 20 um - "
                         "(within 4 %|OUTSIDE 4 %; Kd x [0-9]\\.[0-9]{6})\n")))
      << screen;

  // Not a reference material's lab number: the save's line alone.
  wholerun::Shown next = one;
  next.sample = next.lab = "PLEASE ENTER";
  run.Describe(next, {"", "", "", "", "CORE 1", "ab2", ""});
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_NO_FATAL_FAILURE(run.Answer(kDecision, ""));
  ASSERT_NO_FATAL_FAILURE(run.Expect("Saved as sample 2 of the archive (lab number AB2).\n"));
  EXPECT_EQ(run.Screen().find("Saved as sample 2 of the archive (lab number AB2).\nLATEX"),
            std::string::npos);
  ASSERT_NO_FATAL_FAILURE(run.Answer("Operator Name: [bench tech]", "Q"));
  EXPECT_EQ(run.ExitStatus(), 0);
}

}  // namespace
