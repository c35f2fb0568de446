// The aperture check at the terminal: a record measured with another tube
// than the one entered is refused, and after the right tube is typed the
// same sample goes on to the results of that tube.
#include <gtest/gtest.h>

#include <string>

#include "expected_results.h"
#include "run_driver.h"

namespace {

using wholerun::Rows;

// Drives the program in a terminal session through one whole sample: described with the default
// tube, refused because the capture reports 30 um, then described again with 30 typed and taken on
// to the results. Each step waits for its prompt before the next key goes in, so the checks on the
// screen depend on that order. Expected rows, totals and printed bytes come from the same capture
// bytes, and Join turns lists of lines into the newline-ended text the screen is compared with.
std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

TEST(HeaderReviewAtTheTerminal, WrongTubeIsRefusedThenTheRightOneAnalysed) {
  support::TempDir dir;
  const std::string capture = wholerun::DemoFile("MSII_30.DAT");
  dir.Write("MSII.DAT", capture);
  dir.Write("MS_LABEL.DAT", wholerun::DemoFile("MS_LABEL.DAT"));
  wholerun::Run run(dir);
  ASSERT_NO_FATAL_FAILURE(run.StartUp({}));
  // The empty last answer leaves the tube at its default, which is what sets up the mismatch with
  // the 30 um capture.
  const wholerun::Shown entered =
      run.Describe({}, {"bench tech", "curator", "CR-9", "P1", "FINE SILT", "cd7", ""});
  // Describe returns a value, so it is not wrapped in ASSERT_NO_FATAL_FAILURE, whose braces would
  // end the scope of entered; a fatal failure inside it is picked up here instead.
  ASSERT_FALSE(::testing::Test::HasFatalFailure());

  // Refused: the box, then every field again with the tube cleared.
  ASSERT_NO_FATAL_FAILURE(run.WaitPrompt("Operator Name: [bench tech]"));
  {
    const auto rows = Rows(run.Screen());
    // Stays 0 when no row holds the title, which the lower bound below then reports; with several
    // matches the lowest row on the screen wins.
    int box = 0;
    for (int i = 1; i <= 24; ++i)
      if (rows[i].find("    ERROR    ") != std::string::npos) box = i;
    // These bounds keep the indexes below in range: box - 2 is at least 0, and box + 7 is at most
    // 25.
    ASSERT_GE(box, 2) << run.Screen();
    ASSERT_LE(box, 18) << run.Screen();
    EXPECT_EQ(rows[box - 2], "   Reading header file  - Please Wait");
    EXPECT_EQ(rows[box - 1], "");
    EXPECT_EQ(rows[box],
              "############################    ERROR    ################################");
    EXPECT_EQ(rows[box + 1],
              "#   Orifice diameter reported by Multisizer does not match diameter     #");
    EXPECT_EQ(rows[box + 2],
              "#   Entered. Please correct and send data again.                        #");
    EXPECT_EQ(rows[box + 3],
              "#########################################################################");
    EXPECT_EQ(rows[box + 4], "The instrument reports a 30 um tube.");
    EXPECT_EQ(rows[box + 5], "");
    EXPECT_EQ(rows[box + 6], "");
    EXPECT_EQ(rows[box + 7], "Operator Name: [bench tech]");
  }
  wholerun::Shown cleared = entered;
  cleared.tube = " 0 ";
  // Six empty answers keep the fields as they were; only the seventh, the tube, is typed.
  const wholerun::Shown corrected = run.Pass(cleared, {"", "", "", "", "", "", "30"});
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_NO_FATAL_FAILURE(run.WaitPrompt("All entries correct? [Y]"));
  EXPECT_NE(run.Screen().find("Tube Diameter [ 0 ] 30\n"
                              "\n"
                              "Data will be recorded equivalent to Coulter Model TA II data\n"
                              "from channels                        3     to     16\n"
                              "corresponding to lower boundries   ~0.6  to   12.7  microns.\n"
                              "and a maximum particle diameter of   16  microns.\n"
                              "\n"
                              "All entries correct? [Y]"),
            std::string::npos)
      << run.Screen();
  run.Session().Key("Enter");

  // The header block again, for the same sample and stamp.
  const auto header = wholerun::HeaderLines(corrected);
  // Of the seven header lines the first two are left out; the empty seventh becomes the blank line
  // before the reading messages.
  ASSERT_NO_FATAL_FAILURE(run.Expect(Join({header.begin() + 2, header.end()}) +
                                     "   Reading Raw Data  - Please Wait\n"
                                     "   Reading header file  - Please Wait\n"));

  // The 30 micron results: 14 rows, classes 3 to 16.
  ASSERT_NO_FATAL_FAILURE(
      run.WaitPrompt("S - Save the data   R - Reprint  E - Exit (Data no good)   [S] ?"));
  const auto classes = wholerun::ExpectedClasses(capture, 30);
  // Classes 3 to 16 inclusive: 16 - 3 + 1 = 14.
  ASSERT_EQ(classes.size(), 14u);
  std::string block =
      "============================ RESULTS ===========================\n"
      "\n"
      "Tube Diameter :    30\n"
      "\n"
      "Micron Dia. - Channel - Volume % - Population\n"
      "\n";
  for (const auto& c : classes) block += wholerun::ResultRow(c) + "\n";
  // TotalLine ends in a blank, which has to come off before the next newlines are appended, as the
  // loop only strips the very end of the block.
  block += "\n" + wholerun::TotalLine(classes);
  while (block.back() == ' ') block.pop_back();
  block += "\n\nS - Save the data   R - Reprint  E - Exit (Data no good)   [S] ?";
  EXPECT_NE(run.Screen().find(block), std::string::npos) << block << "\n---\n" << run.Screen();

  ASSERT_NO_FATAL_FAILURE(
      run.Answer("S - Save the data   R - Reprint  E - Exit (Data no good)   [S] ?", "E"));
  ASSERT_NO_FATAL_FAILURE(run.Answer("Operator Name: [bench tech]", "q"));
  EXPECT_EQ(run.ExitStatus(), 0);

  // One page: the header at each confirmation, then the block; nothing saved.
  EXPECT_EQ(dir.Read("printer.out"), wholerun::PrintedHeader(entered) +
                                         wholerun::PrintedHeader(corrected) +
                                         wholerun::PrintedResults(corrected, classes));
  EXPECT_FALSE(dir.Read("CLTR.NDX").has_value());
  EXPECT_FALSE(dir.Read("CLTR.DAT").has_value());
}

}  // namespace
