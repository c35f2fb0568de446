// The operator's decision after the results: save, reprint or exit.
#include <gtest/gtest.h>

#include <algorithm>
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
// The prompt row after an empty answer (trailing blank trimmed).
constexpr const char* kPromptRow =
    "S - Save the data   R - Reprint  E - Exit (Data no good)   [S] ?";

struct ChoiceCase {
  const char* answer;
  bool saved;
  bool reprinted;
  bool asked_again;  // the choice went on to the "E" typed after it
};

class ResultsChoiceAnswers : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ResultsChoiceAnswers, ActOnExactAnswersOnly) {
  const ChoiceCase& c = GetParam();
  support::TestConsole t;
  MemoryFiles files;
  state::RunState run = MakeRun(200);
  t.keys.Type(std::string(c.answer) + "\rE\r");
  results::ResultsChoice(t.con, files, run);

  EXPECT_EQ(files.files.count("CLTR.DAT") == 1, c.saved);
  if (c.saved) {
    EXPECT_EQ(files.files["CLTR.NDX"].substr(0, 5), " 1   ");
  }
  EXPECT_EQ(std::count(t.printer.Bytes().begin(), t.printer.Bytes().end(), '\f'),
            c.reprinted ? 1 : 0);
  EXPECT_EQ(t.keys.KeysLeft(), c.asked_again ? 0u : 2u);
  EXPECT_EQ(run.Answer, c.asked_again ? "E" : c.answer);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResultsChoiceAnswers,
    testing::Values(ChoiceCase{"", true, false, false}, ChoiceCase{"s", true, false, false},
                    ChoiceCase{"S", true, false, false}, ChoiceCase{"R", false, true, true},
                    ChoiceCase{"r", false, true, true}, ChoiceCase{"e", false, false, false},
                    ChoiceCase{"E", false, false, false}, ChoiceCase{"Save", false, false, true},
                    ChoiceCase{"x", false, false, true}, ChoiceCase{"ES", false, false, true}));

TEST(ResultsChoice, PromptAndSavingNotice) {
  support::TestConsole t;
  MemoryFiles files;
  state::RunState run = MakeRun(200);
  t.keys.Type("x\r\r");
  results::ResultsChoice(t.con, files, run);
  EXPECT_EQ(t.Rows(1, 6), std::string("\n") + kPrompt + "x\n\n" + kPromptRow + "\nSAVING DATA\n");
}

TEST(ResultsChoice, KeysTypedBeforeThePromptAnswerNothing) {
  support::TestConsole t;
  t.keys.HonourDiscards(true);
  MemoryFiles files;
  state::RunState run = MakeRun(200);
  t.keys.Type("\r");          // waiting when the prompt comes: a second ENTER at the confirmation
  t.keys.Type("R\rS\r", 10);  // S and ENTER pressed with R: they come during the reprint
  t.keys.Type("E\r", 20);
  results::ResultsChoice(t.con, files, run);
  EXPECT_EQ(files.files.count("CLTR.DAT"), 0u);
  EXPECT_EQ(run.Answer, "E");
  EXPECT_EQ(t.keys.Discards(), 2);  // before each showing of the prompt
  EXPECT_EQ(std::count(t.printer.Bytes().begin(), t.printer.Bytes().end(), '\f'), 1);
}

TEST(ResultsChoice, FailedSaveShowsTheErrorAndAsksAgain) {
  support::TestConsole t;
  MemoryFiles files;
  // The duplicate check and the save each look at NDX and at DAT (neither
  // there), then open NDX, size, read, open DAT, size, write DAT.
  files.fail_at = 10;
  state::RunState run = MakeRun(200);
  t.keys.Type("S\rS\r");
  results::ResultsChoice(t.con, files, run);
  ASSERT_EQ(files.log[9], "write CLTR.DAT 1");
  EXPECT_EQ(t.Rows(1, 9), std::string("\n") + kPrompt + "S\n" +
                              "SAVING DATA\n"
                              "The sample was not saved: CLTR.DAT: No space left on device\n"
                              "The archive is unchanged.\n"
                              "\n" +
                              kPrompt + "S\nSAVING DATA\n");
  EXPECT_GE(t.display.bells, 1);
  // The retry saved the sample once.
  EXPECT_EQ(files.files["CLTR.NDX"].size(), 18u);
  EXPECT_EQ(files.files["CLTR.DAT"].size(), 254u);
}

TEST(ResultsChoice, FullArchiveRefusesAndAsksAgain) {
  support::TestConsole t;
  MemoryFiles files;
  const std::string ndx = std::string(" 9999") + std::string(4, '\0') + std::string(9 * 9999, 'e');
  files.files["CLTR.NDX"] = ndx;
  files.files["CLTR.DAT"] = std::string(254 * 9999, 'r');
  state::RunState run = MakeRun(200);
  t.keys.Type("\rE\r");
  results::ResultsChoice(t.con, files, run);
  EXPECT_EQ(t.Rows(3, 7),
            "SAVING DATA\n"
            "The archive is full (9999 samples) - nothing saved.\n"
            "Start a new archive folder.\n\n" +
                std::string(kPrompt) + "E");
  EXPECT_EQ(files.files["CLTR.NDX"], ndx);
  EXPECT_EQ(files.files["CLTR.DAT"].size(), 254u * 9999);
  EXPECT_TRUE(std::none_of(files.log.begin(), files.log.end(),
                           [](const std::string& l) { return l.rfind("write", 0) == 0; }));
}

}  // namespace
