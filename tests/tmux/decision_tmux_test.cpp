// What the decision did, said at the terminal: the saved and discarded
// lines with their pause, and a lab number that is already archived asked
// about before it is saved again.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "expected_results.h"
#include "run_driver.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kDecision =
    "S - Save the data   R - Reprint  E - Exit (Data no good)   [S] ?";

struct Folder {
  support::TempDir dir;
  std::string capture = wholerun::DemoFile("MSII.DAT");
  Folder() {
    dir.Write("MSII.DAT", capture);
    dir.Write("MS_LABEL.DAT", wholerun::DemoFile("MS_LABEL.DAT"));
  }
};

TEST(DecisionAtTheTerminal, SavedAndDiscardedLinesStayUntilAKeyThatGoesNowhere) {
  Folder f;
  wholerun::Run run(f.dir);
  ASSERT_NO_FATAL_FAILURE(run.StartUp({}));

  // Saved with ENTER and left alone: the line stays its two seconds.
  const wholerun::Shown one =
      run.Describe({}, {"bench tech", "core curator", "CR-42", "P7", "CORE 12 A", "ab123", ""});
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_NO_FATAL_FAILURE(run.WaitPrompt(kDecision));
  const Clock::time_point answered = Clock::now();
  run.Session().Key("Enter");
  ASSERT_NO_FATAL_FAILURE(run.Expect(std::string(kDecision) +
                                     "\nSAVING DATA\n"
                                     "Saved as sample 1 of the archive (lab number AB123).\n"));
  // The event log has the save before the line is shown: a break during
  // the pause loses nothing.
  EXPECT_NE(f.dir.Read("GRANULOG.LOG").value_or("").find(" sample-saved archive=1 lab=AB123 "),
            std::string::npos);
  ASSERT_NO_FATAL_FAILURE(run.WaitPrompt("Operator Name: [bench tech]"));
  EXPECT_GE(Clock::now() - answered, std::chrono::milliseconds(1900));

  // Discarded, and a key typed while the line shows ends it: the key does
  // not reach the operator field, whose ENTER then keeps the name.
  wholerun::Shown next = one;
  next.sample = next.lab = "PLEASE ENTER";
  run.Describe(next, {"", "", "", "", "CORE 12 B", "cd7", ""});
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_NO_FATAL_FAILURE(run.Answer(kDecision, "e"));
  ASSERT_NO_FATAL_FAILURE(run.Expect("? e\nDiscarded - nothing saved.\n"));
  run.Session().Type("x");
  ASSERT_NO_FATAL_FAILURE(run.WaitPrompt("Operator Name: [bench tech]"));
  EXPECT_EQ(run.Row(4), "Operator Name: [bench tech]");
  ASSERT_NO_FATAL_FAILURE(run.Answer("Operator Name: [bench tech]", "Q"));
  EXPECT_EQ(run.ExitStatus(), 0);

  EXPECT_EQ(f.dir.Read("CLTR.NDX"), std::string(" 1   \0\0\0\0", 9) + "AB123O200");
}

TEST(DecisionAtTheTerminal, ArchivedLabNumberAskedAboutNewOneNot) {
  Folder f;
  const auto classes = wholerun::ExpectedClasses(f.capture, 200);
  wholerun::Run run(f.dir);
  ASSERT_NO_FATAL_FAILURE(run.StartUp({}));
  const wholerun::Shown one =
      run.Describe({}, {"bench tech", "core curator", "CR-42", "P7", "CORE 12 A", "ab123", ""});
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_NO_FATAL_FAILURE(run.Answer(kDecision, ""));

  // The same lab number again: asked; N keeps the archive as it was.
  wholerun::Shown next = one;
  next.sample = next.lab = "PLEASE ENTER";
  const wholerun::Shown two = run.Describe(next, {"", "", "", "", "CORE 12 B", "AB123", ""});
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  const std::optional<std::string> index = f.dir.Read("CLTR.NDX");
  const std::optional<std::string> records = f.dir.Read("CLTR.DAT");
  ASSERT_NO_FATAL_FAILURE(run.Answer(kDecision, "S"));
  const std::string asked = "Lab number AB123 is already archived as sample 1. Save anyway? [N]";
  ASSERT_NO_FATAL_FAILURE(run.Answer(asked, "N"));
  ASSERT_NO_FATAL_FAILURE(run.WaitPrompt(kDecision));
  EXPECT_NE(run.Screen().find("? S\n" + asked + " N\n\n" + kDecision), std::string::npos)
      << run.Screen();
  EXPECT_EQ(f.dir.Read("CLTR.NDX"), index);
  EXPECT_EQ(f.dir.Read("CLTR.DAT"), records);

  // Asked again; Y saves it as the second sample.
  run.Session().Type("S");
  run.Session().Key("Enter");
  ASSERT_NO_FATAL_FAILURE(run.Answer(asked, "y"));
  ASSERT_NO_FATAL_FAILURE(run.Expect(
      asked + " y\nSAVING DATA\nSaved as sample 2 of the archive (lab number AB123).\n"));

  // A new lab number: saved with no question.
  const wholerun::Shown three = run.Describe(next, {"", "", "", "", "CORE 12 C", "cd7", ""});
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_NO_FATAL_FAILURE(run.Answer(kDecision, ""));
  ASSERT_NO_FATAL_FAILURE(run.Expect(std::string(kDecision) +
                                     "\nSAVING DATA\n"
                                     "Saved as sample 3 of the archive (lab number CD7).\n"));
  ASSERT_NO_FATAL_FAILURE(run.Answer("Operator Name: [bench tech]", "Q"));
  EXPECT_EQ(run.ExitStatus(), 0);

  EXPECT_EQ(f.dir.Read("CLTR.NDX"),
            std::string(" 3   \0\0\0\0", 9) + "AB123O200" + "AB123O200" + "CD7  O200");
  EXPECT_EQ(f.dir.Read("CLTR.DAT"), wholerun::SampleRecord(one, classes) +
                                        wholerun::SampleRecord(two, classes) +
                                        wholerun::SampleRecord(three, classes));
}

}  // namespace
