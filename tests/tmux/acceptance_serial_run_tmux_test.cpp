// A sample taken from the instrument over a serial line (a pseudo-terminal
// pair): a noisy transfer is refused and retried, the good one analysed
// and saved.
#include <gtest/gtest.h>

#include <string>

#include "expected_results.h"
#include "pty_instrument.h"
#include "run_driver.h"

namespace {

constexpr const char* kRequest = "   Please Send Raw Data - Press PRINT on Multisizer-II";

TEST(SerialRunAtTheTerminal, NoisyTransferIsRetriedThenTheSampleSaved) {
  support::TempDir dir;
  dir.Write("MS_LABEL.DAT", wholerun::DemoFile("MS_LABEL.DAT"));
  const std::string capture = wholerun::DemoFile("MSII.DAT");
  wholerun::PtyInstrument instrument;
  wholerun::Run run(dir, {{"GRANULOG_COM1", instrument.SlavePath()}});
  ASSERT_NO_FATAL_FAILURE(run.StartUp({"1", "", ""}));
  const wholerun::Shown sample =
      run.Describe({}, {"bench tech", "core curator", "CR-42", "P7", "CORE 7", "ab7", ""});
  ASSERT_FALSE(::testing::Test::HasFatalFailure());

  // 101 characters of line noise before the start character.
  ASSERT_NO_FATAL_FAILURE(run.WaitPrompt(kRequest));
  instrument.PlayOnNextOpen(std::string(101, '~') + capture);
  const std::string retry = std::string(kRequest) +
                            "\n"
                            "Receiving Data\n"
                            " ILLEGAL START CHARACTER - ABORTING COLLECTION\n"
                            " Check communications setup and retry or restart program.\n"
                            "\n"
                            "An error occured in the data transfer.\n"
                            "Attempting retry now.\n"
                            "\n" +
                            kRequest;
  ASSERT_NO_FATAL_FAILURE(run.Expect(retry));
  ASSERT_NO_FATAL_FAILURE(run.WaitPrompt(kRequest));
  // The header block once per confirmation, not per attempt.
  const auto header = wholerun::HeaderLines(sample);
  EXPECT_NE(run.Screen().find(header[5] + "\n\n" + retry), std::string::npos) << run.Screen();

  instrument.PlayOnNextOpen(capture);
  ASSERT_NO_FATAL_FAILURE(run.Expect(std::string(kRequest) + "\nReceiving Data\n"));
  const auto classes = wholerun::ExpectedClasses(capture, 200);
  ASSERT_NO_FATAL_FAILURE(
      run.WaitPrompt("S - Save the data   R - Reprint  E - Exit (Data no good)   [S] ?"));
  EXPECT_NE(run.Screen().find(wholerun::ResultRow(classes[0]) + "\n" +
                              wholerun::ResultRow(classes[1]) + "\n"),
            std::string::npos)
      << run.Screen();
  run.Session().Key("Enter");
  ASSERT_NO_FATAL_FAILURE(run.Answer("Operator Name: [bench tech]", "Q"));
  EXPECT_EQ(run.ExitStatus(), 0);

  EXPECT_EQ(dir.Read("CLTR.NDX"), std::string(" 1   \0\0\0\0", 9) + "AB7  O200");
  EXPECT_EQ(dir.Read("CLTR.DAT"), wholerun::SampleRecord(sample, classes));
  EXPECT_EQ(dir.Read("printer.out"),
            wholerun::PrintedHeader(sample) + wholerun::PrintedResults(sample, classes));
}

}  // namespace
