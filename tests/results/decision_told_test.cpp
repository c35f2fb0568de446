// After the decision the operator is told what became of the sample, and a
// lab number that is already archived is asked about before it is saved.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>

#include "archive/writer.h"
#include "fixture.h"
#include "memory_files.h"
#include "results/results.h"
#include "support/fakes.h"

namespace {

using results_test::MakeRun;
using results_test::MemoryFiles;

constexpr const char* kPrompt = "S - Save the data   R - Reprint  E - Exit (Data no good)   [S] ? ";

// An archive of samples with these lab numbers, written as the program
// writes it.
MemoryFiles ArchiveOf(std::initializer_list<const char*> labs) {
  MemoryFiles files;
  state::RunState run = MakeRun(200);
  for (const char* lab : labs) {
    run.Sample.LabLetters = std::string(lab, 2);
    run.Sample.LabDigits = std::string(lab + 2);
    EXPECT_EQ(archive::ArchiveSample(files, run.Sample, run.Stamp, run.TaResTable).Outcome,
              archive::SaveOutcome::Saved);
  }
  return files;
}

struct ToldCase {
  results::Decision decision;
  const char* line;
};

// The line after a decision, with the next field's key typed later.
class DecisionTold : public testing::TestWithParam<ToldCase> {
 protected:
  void Tell(long key_after_ms = 0) {
    if (key_after_ms > 0) t.keys.Type("x", key_after_ms);  // ends the pause
    t.keys.Type("q", 5000);
    const state::RunState run = MakeRun(200);
    results::TellDecision(t.con, GetParam().decision, run.Sample);
  }
  support::TestConsole t;
};

TEST_P(DecisionTold, LineStaysTwoSecondsWithNoKey) {
  Tell();
  EXPECT_EQ(t.Rows(1, 2), std::string(GetParam().line) + "\n");
  EXPECT_EQ(t.keys.NowMs(), 2000);
  EXPECT_EQ(t.keys.KeysLeft(), 1u);
}

TEST_P(DecisionTold, KeyEndsThePauseAndIsDropped) {
  Tell(500);
  EXPECT_EQ(t.keys.NowMs(), 500);
  ASSERT_EQ(t.keys.KeysLeft(), 1u);
  t.keys.WaitForKey(std::nullopt);
  EXPECT_EQ(t.keys.TakeKey(), "q");
}

INSTANTIATE_TEST_SUITE_P(
    Table, DecisionTold,
    testing::Values(ToldCase{{true, 12}, "Saved as sample 12 of the archive (lab number AB123)."},
                    ToldCase{{false, 0}, "Discarded - nothing saved."}));

TEST(DecisionMade, SavedCarriesTheArchiveNumberWithNoQuestionForANewLabNumber) {
  support::TestConsole t;
  MemoryFiles files = ArchiveOf({"CD7", "EF999"});
  state::RunState run = MakeRun(200);
  t.keys.Type("S\r");
  const results::Decision decision = results::ResultsChoice(t.con, files, run);
  EXPECT_EQ(t.Rows(1, 4), std::string("\n") + kPrompt + "S\nSAVING DATA\n");
  EXPECT_TRUE(decision.Saved);
  EXPECT_EQ(decision.ArchiveNumber, 3);
}

// The question's row with the answer typed after it, as the screen shows
// it (trailing blanks aside).
std::string Asked(const std::string& answer) {
  std::string row = "Lab number AB123 is already archived as sample 3. Save anyway? [N] " + answer;
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

TEST(DuplicateLabNumber, AnythingButYesSavesNothing) {
  for (const char* answer : {"", "N", "n", "x", "yes", "YY"}) {
    SCOPED_TRACE(answer);
    support::TestConsole t;
    // AB123 twice: the latest is named.
    MemoryFiles files = ArchiveOf({"AB123", "CD7", "AB123", "EF999"});
    const auto before = files.files;
    state::RunState run = MakeRun(200);
    t.keys.Type(std::string("S\r") + answer + "\rE\r");
    const results::Decision decision = results::ResultsChoice(t.con, files, run);

    EXPECT_EQ(t.Rows(1, 6),
              std::string("\n") + kPrompt + "S\n" + Asked(answer) + "\n\n" + kPrompt + "E\n");
    EXPECT_EQ(files.files, before);
    EXPECT_FALSE(decision.Saved);
    EXPECT_GE(t.display.bells, 1);
  }
}

TEST(DuplicateLabNumber, YesSaves) {
  for (const char* answer : {"Y", "y"}) {
    SCOPED_TRACE(answer);
    support::TestConsole t;
    MemoryFiles files = ArchiveOf({"AB123", "CD7", "AB123", "EF999"});
    state::RunState run = MakeRun(200);
    t.keys.Type(std::string("S\r") + answer + "\r");
    const results::Decision decision = results::ResultsChoice(t.con, files, run);

    EXPECT_EQ(t.Rows(1, 5),
              std::string("\n") + kPrompt + "S\n" + Asked(answer) + "\nSAVING DATA\n");
    EXPECT_TRUE(decision.Saved);
    EXPECT_EQ(decision.ArchiveNumber, 5);
    EXPECT_EQ(files.files["CLTR.NDX"].substr(0, 5), " 5   ");
    EXPECT_EQ(files.files["CLTR.NDX"].substr(45), "AB123O200");
  }
}

TEST(DuplicateLabNumber, KeysTypedBeforeTheQuestionAnswerNothing) {
  support::TestConsole t;
  t.keys.HonourDiscards(true);
  MemoryFiles files = ArchiveOf({"AB123"});
  const auto before = files.files;
  state::RunState run = MakeRun(200);
  t.keys.Type("S\ry\r", 10);  // y pressed with S, before the question came
  t.keys.Type("\r", 20);      // the question's own answer: no
  t.keys.Type("E\r", 30);
  results::ResultsChoice(t.con, files, run);
  EXPECT_EQ(files.files, before);
  EXPECT_EQ(t.keys.Discards(), 3);  // the prompt, the question, the prompt
}

TEST(DuplicateLabNumber, LatestArchivedAsReadsTheIndexOnly) {
  MemoryFiles files = ArchiveOf({"AB123", "CD7", "AB12", "AB123", "CD70"});
  state::RunState run = MakeRun(200);
  files.log.clear();
  EXPECT_EQ(results::LatestArchivedAs(files, run.Sample), 4);
  run.Sample.LabDigits = "12";
  EXPECT_EQ(results::LatestArchivedAs(files, run.Sample), 3);
  run.Sample.LabLetters = "CD";
  run.Sample.LabDigits = "7";
  EXPECT_EQ(results::LatestArchivedAs(files, run.Sample), 2);
  run.Sample.LabDigits = "8";
  EXPECT_EQ(results::LatestArchivedAs(files, run.Sample), std::nullopt);
  for (const std::string& op : files.log) EXPECT_EQ(op.find("read CLTR.DAT"), std::string::npos);
}

// A count that disagrees with the files: the save's count check speaks, and
// no question comes before it.
TEST(DuplicateLabNumber, DamagedArchiveIsTheSavesToReport) {
  support::TestConsole t;
  MemoryFiles files = ArchiveOf({"AB123", "CD7"});
  files.files["CLTR.DAT"].resize(254);  // sample 2's record lost
  const auto before = files.files;
  state::RunState run = MakeRun(200);
  t.keys.Type("S\rE\r");
  results::ResultsChoice(t.con, files, run);

  EXPECT_EQ(t.Rows(1, 4), std::string("\n") + kPrompt +
                              "S\n"
                              "SAVING DATA\n"
                              "The archive does not agree with its count - nothing saved.");
  EXPECT_EQ(files.files, before);
}

}  // namespace
