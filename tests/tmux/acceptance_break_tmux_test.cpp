// The break key in the middle of a sample: "*Break*", status 130, and the
// archive exactly as the sample before left it.
#include <gtest/gtest.h>

#include <string>

#include "pty_instrument.h"
#include "run_driver.h"

namespace {

constexpr const char* kDecision =
    "S - Save the data   R - Reprint  E - Exit (Data no good)   [S] ?";

struct Archive {
  std::optional<std::string> index, records;
};

Archive Read(const support::TempDir& dir) { return {dir.Read("CLTR.NDX"), dir.Read("CLTR.DAT")}; }

// Saves one sample, then describes a second one; the archive after the save.
Archive SaveOneThenDescribeAnother(wholerun::Run& run, const support::TempDir& dir) {
  const wholerun::Shown one =
      run.Describe({}, {"bench tech", "core curator", "CR-42", "P7", "CORE 1", "ab1", ""});
  if (::testing::Test::HasFatalFailure()) return {};
  run.Answer(kDecision, "");
  run.WaitPrompt("Operator Name: [bench tech]");
  const Archive saved = Read(dir);
  wholerun::Shown next = one;
  next.sample = next.lab = "PLEASE ENTER";
  run.Describe(next, {"", "", "", "", "CORE 2", "ab2", ""});
  return saved;
}

void ExpectBreakLeaves(wholerun::Run& run, const support::TempDir& dir, const Archive& saved) {
  run.Session().Key("C-c");
  EXPECT_EQ(run.ExitStatus(), 130);
  EXPECT_NE(run.Screen().find("*Break*"), std::string::npos) << run.Screen();
  const Archive now = Read(dir);
  EXPECT_EQ(now.index, saved.index);
  EXPECT_EQ(now.records, saved.records);
  ASSERT_TRUE(now.index.has_value());
  EXPECT_EQ(now.index->substr(0, 9), std::string(" 1   \0\0\0\0", 9));
  EXPECT_EQ(now.index->size(), 18u);
  EXPECT_EQ(now.records.value_or("").size(), 254u);
}

TEST(BreakAtTheTerminal, AtTheDecisionOfTheSecondSample) {
  support::TempDir dir;
  dir.Write("MSII.DAT", wholerun::DemoFile("MSII.DAT"));
  dir.Write("MS_LABEL.DAT", wholerun::DemoFile("MS_LABEL.DAT"));
  wholerun::Run run(dir);
  ASSERT_NO_FATAL_FAILURE(run.StartUp({"3", "", "n"}));
  const Archive saved = SaveOneThenDescribeAnother(run, dir);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_NO_FATAL_FAILURE(run.WaitPrompt(kDecision));
  ExpectBreakLeaves(run, dir, saved);
  EXPECT_NE(run.Screen().find(std::string(kDecision) + "\n*Break*"), std::string::npos)
      << run.Screen();
}

TEST(BreakAtTheTerminal, WhileWaitingForTheInstrument) {
  support::TempDir dir;
  dir.Write("MS_LABEL.DAT", wholerun::DemoFile("MS_LABEL.DAT"));
  wholerun::PtyInstrument instrument;
  wholerun::Run run(dir, {{"GRANULOG_COM1", instrument.SlavePath()}});
  ASSERT_NO_FATAL_FAILURE(run.StartUp({"1", "", "n"}));
  instrument.PlayOnNextOpen(wholerun::DemoFile("MSII.DAT"));
  const Archive saved = SaveOneThenDescribeAnother(run, dir);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_NO_FATAL_FAILURE(run.WaitPrompt("   Please Send Raw Data - Press PRINT on Multisizer-II"));
  ExpectBreakLeaves(run, dir, saved);
}

}  // namespace
