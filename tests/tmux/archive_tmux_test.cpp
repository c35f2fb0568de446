// Saving, reprinting and discarding at the terminal: the archive files and
// the printer's bytes after a run of three samples on the demo capture.
#include <gtest/gtest.h>

#include <string>

#include "expected_results.h"
#include "run_driver.h"

namespace {

constexpr const char* kDecision =
    "S - Save the data   R - Reprint  E - Exit (Data no good)   [S] ?";

// The result block as the screen shows it, up to the decision prompt.
std::string ScreenBlock(const wholerun::Shown& v,
                        const std::vector<wholerun::ClassResult>& classes) {
  std::string tube = v.tube;
  tube.pop_back();
  std::string block =
      "============================ RESULTS ===========================\n\nTube Diameter :   " +
      tube + "\n\nMicron Dia. - Channel - Volume % - Population\n\n";
  for (const auto& c : classes) block += wholerun::ResultRow(c) + "\n";
  std::string total = wholerun::TotalLine(classes);
  total.pop_back();
  return block + "\n" + total + "\n\n" + kDecision;
}

TEST(ArchiveAtTheTerminal, SaveReprintAndExitLeaveTheRecordsAndPages) {
  support::TempDir dir;
  const std::string capture = wholerun::DemoFile("MSII.DAT");
  dir.Write("MSII.DAT", capture);
  dir.Write("MS_LABEL.DAT", wholerun::DemoFile("MS_LABEL.DAT"));
  const auto classes = wholerun::ExpectedClasses(capture, 200);
  ASSERT_EQ(classes.size(), 12u);
  wholerun::Run run(dir);
  ASSERT_NO_FATAL_FAILURE(run.StartUp({}));

  // Saved with ENTER.
  const wholerun::Shown one =
      run.Describe({}, {"bench tech", "core curator", "CR-42", "P7", "CORE 12 A", "ab123", ""});
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_NO_FATAL_FAILURE(run.WaitPrompt(kDecision));
  EXPECT_NE(run.Screen().find(ScreenBlock(one, classes)), std::string::npos) << run.Screen();
  run.Session().Key("Enter");

  // Reprinted, then saved with s.
  wholerun::Shown next = one;
  next.sample = next.lab = "PLEASE ENTER";
  const wholerun::Shown two = run.Describe(next, {"", "", "", "", "CORE 12 B", "cd7", ""});
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_NO_FATAL_FAILURE(run.Answer(kDecision, "R"));
  // The header again (its last lines still on the screen) and the same block.
  ASSERT_NO_FATAL_FAILURE(
      run.Expect(std::string(wholerun::kDateLine) + "\n\n" + ScreenBlock(two, classes)));
  ASSERT_NO_FATAL_FAILURE(run.WaitPrompt(kDecision));
  run.Session().Type("s");
  run.Session().Key("Enter");

  // Discarded.
  const wholerun::Shown three = run.Describe(next, {"", "", "", "", "CORE 12 C", "EF999", ""});
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_NO_FATAL_FAILURE(run.Answer(kDecision, "E"));
  ASSERT_NO_FATAL_FAILURE(run.Answer("Operator Name: [bench tech]", "Q"));
  EXPECT_EQ(run.ExitStatus(), 0);

  const std::string index = std::string(" 2   \0\0\0\0", 9) + "AB123O200" + "CD7  O200";
  EXPECT_EQ(dir.Read("CLTR.NDX"), index);
  const std::string records =
      wholerun::SampleRecord(one, classes) + wholerun::SampleRecord(two, classes);
  ASSERT_EQ(records.size(), 508u);
  EXPECT_EQ(dir.Read("CLTR.DAT"), records);
  // Field by field for the first record, so a difference is easy to place.
  const std::string dat = dir.Read("CLTR.DAT").value_or("");
  ASSERT_EQ(dat.size(), 508u);
  EXPECT_EQ(dat.substr(0, 30), "      AB123200CORE 12 A       ");
  EXPECT_EQ(dat.substr(30, 64),
            std::string("P7              CR-42           ") + "core curator    bench tech      ");
  EXPECT_EQ(dat.substr(94, 16), " 307200114:05:09");
  EXPECT_EQ(dat.substr(110, 9 * 4), records.substr(110, 36));
  EXPECT_EQ(dat.substr(110 + 9 * 12, 36), " 0   0    0   0    0   0    0   0   ");
  EXPECT_EQ(dat.substr(254 + 6, 8), "CD7  200");
  EXPECT_EQ(dat.substr(254 + 14, 16), "CORE 12 B       ");

  // One page per showing; the header once per confirmation and per reprint.
  const std::string printed =
      wholerun::PrintedHeader(one) + wholerun::PrintedResults(one, classes) +
      wholerun::PrintedHeader(two) + wholerun::PrintedResults(two, classes) +
      wholerun::PrintedHeader(two) + wholerun::PrintedResults(two, classes) +
      wholerun::PrintedHeader(three) + wholerun::PrintedResults(three, classes);
  EXPECT_EQ(dir.Read("printer.out"), printed);
}

}  // namespace
