// The sample after the first: a cleared screen, the kept fields as
// defaults, the sample identifier and lab number to be typed anew.
#include <gtest/gtest.h>

#include <string>

#include "run_driver.h"

namespace {

TEST(NextSampleAtTheTerminal, KeepsTheDescriptionButNotTheSampleAndQuitsOnQ) {
  support::TempDir dir;
  dir.Write("MSII.DAT", wholerun::DemoFile("MSII_30.DAT"));
  dir.Write("MS_LABEL.DAT", wholerun::DemoFile("MS_LABEL.DAT"));
  wholerun::Run run(dir);
  ASSERT_NO_FATAL_FAILURE(run.StartUp({"3", "", "no"}));
  run.Describe({}, {"bench tech", "core curator", "CR-42", "P7", "S1", "ab123", "30"});
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_NO_FATAL_FAILURE(
      run.Answer("S - Save the data   R - Reprint  E - Exit (Data no good)   [S] ?", "e"));

  ASSERT_NO_FATAL_FAILURE(run.WaitPrompt("Operator Name: [bench tech]"));
  const std::string fresh = run.Screen();
  EXPECT_EQ(fresh.substr(0, fresh.find_last_not_of('\n') + 1),
            "\n"
            "Enter 'Q' to Quit\n"
            "\n"
            "Operator Name: [bench tech]");
  // ENTER keeps each kept field; an empty sample identifier is asked again.
  for (const char* prompt : {"Operator Name: [bench tech]", "Requested by:  [core curator]",
                             "Cruise I.D.:   [CR-42]", "Project I.D.:  [P7]"})
    ASSERT_NO_FATAL_FAILURE(run.Answer(prompt, ""));
  ASSERT_NO_FATAL_FAILURE(run.Answer("Sample I.D.:   [PLEASE ENTER]", ""));
  ASSERT_NO_FATAL_FAILURE(
      run.Expect("Sample I.D.:   [PLEASE ENTER]\n\nSample I.D.:   [PLEASE ENTER]"));
  ASSERT_NO_FATAL_FAILURE(run.Answer("Sample I.D.:   [PLEASE ENTER]", "S2"));
  ASSERT_NO_FATAL_FAILURE(run.Answer("Lab Number: (format 'AAnnn') [PLEASE ENTER]", "ab124"));
  ASSERT_NO_FATAL_FAILURE(run.Answer("Tube Diameter [ 30 ]", ""));
  ASSERT_NO_FATAL_FAILURE(run.Expect("PLEASE VERIFY THE DATA"));
  // Q on the verification pass still ends the run, saving nothing.
  ASSERT_NO_FATAL_FAILURE(run.Answer("Operator Name: [bench tech]", "Q"));
  EXPECT_EQ(run.ExitStatus(), 0);
  const auto rows = wholerun::Rows(run.Screen());
  EXPECT_EQ(rows[1], "PLEASE VERIFY THE DATA");
  EXPECT_EQ(rows[4], "Operator Name: [bench tech] Q");
  EXPECT_FALSE(dir.Read("CLTR.NDX").has_value());
  EXPECT_FALSE(dir.Read("CLTR.DAT").has_value());
  EXPECT_FALSE(dir.Read("printer.out").has_value());
}

}  // namespace
