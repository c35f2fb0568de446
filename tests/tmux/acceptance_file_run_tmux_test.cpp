// A whole run on the demo capture file with diagnostic listings on: every
// screen a sample passes, then the archive and the printed pages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "expected_results.h"
#include "run_driver.h"

namespace {

constexpr const char* kAnyKey = "Press any key to continue";
constexpr const char* kDecision =
    "S - Save the data   R - Reprint  E - Exit (Data no good)   [S] ?";

// The fixed columns of a channel listing row; the percentage is checked by value.
std::string ChannelColumns(const wholerun::Channels& ch, int i) {
  return wholerun::Fixed(i, 3, 0) + "   " + wholerun::Fixed(ch.margin[i], 7, 3) + "  " +
         wholerun::Fixed(ch.count[i], 7, 0) + "       ";
}

void ExpectListingPage(wholerun::Run& run, const wholerun::Channels& ch, int first) {
  const int last = std::min(first + 19, 256);
  std::vector<std::pair<int, std::string>> fixed = {{2, "CHAN.- MAX. SIZE- COUNT   -   DIFF VOL %"},
                                                    {25, kAnyKey}};
  if (last < 256) fixed.push_back({24, "Press 'ESC' to discontinue listing"});
  ASSERT_NO_FATAL_FAILURE(run.WaitRows(fixed));
  const auto rows = wholerun::Rows(run.Screen());
  EXPECT_EQ(rows[1], "");
  for (int i = first; i <= last; ++i) {
    const std::string& row = rows[3 + i - first];
    const std::string columns = ChannelColumns(ch, i);
    ASSERT_EQ(row.substr(0, columns.size()), columns) << "channel " << i;
    EXPECT_EQ(row.substr(row.size() - 2), " %");
    EXPECT_NEAR(std::atof(row.c_str() + columns.size()), ch.volume_pct[i], 0.0051) << row;
  }
}

// How the pauses of the conversion's listing pass: each in full, or all
// ended at once by a key pressed at the first (a timed pause leaves its key
// waiting, so every later pause ends at once too, and the decision prompt
// ignores an Esc).
enum class Pauses { WaitedOut, EndedByAKey };

// One sample's screens from the confirmation to the decision prompt; Esc at
// the listing page that starts with channel esc_at (or none, -1).
void DiagnosticScreens(wholerun::Run& run, const std::string& capture, const wholerun::Shown& v,
                       int esc_at, Pauses pauses) {
  const wholerun::Channels ch = wholerun::ExpectedChannels(capture);
  const auto header = wholerun::HeaderLines(v);
  std::string shown_header;
  for (const auto& line : header) shown_header += line + "\n";
  ASSERT_NO_FATAL_FAILURE(
      run.Expect(shown_header + "   Reading Raw Data  - Please Wait\n"
                                "\n"
                                "Raw Data - Header Portion\n"
                                " 11   24   98   200   1   0   1   0   0   1   0   0   175.3   "
                                "2   3   1   0   1\n"));
  ASSERT_NO_FATAL_FAILURE(run.WaitRows({{25, kAnyKey}}));
  run.Session().Type(" ");
  ASSERT_NO_FATAL_FAILURE(run.WaitRows(
      {{2, "Raw Data - Counts Portion"},
       {3, " 0   0   0   0   0   0   0   0   3252   3199   3357   3220   3135   2553   2498"},
       {25, kAnyKey}}));
  run.Session().Type(" ");
  ASSERT_NO_FATAL_FAILURE(run.WaitRows({{1, "Converted header information - Screen 1"},
                                        {2, ""},
                                        {3, "  1     Analysis date                 11/ 24/ 98"},
                                        {4, "  2     Orifice diameter (um)         200"},
                                        {8, "  6     Calibration constant          175.3"},
                                        {19, " 17     Number of channels            256"},
                                        {22, " 20     Alarm                         ON"},
                                        {25, kAnyKey}}));
  run.Session().Type(" ");
  ASSERT_NO_FATAL_FAILURE(run.WaitRows({{2, "Converted header information - Screen 2"},
                                        {3, ""},
                                        {4, " 21     Setting 21                    0"},
                                        {23, " 40     Setting 40                    0"},
                                        {25, kAnyKey}}));
  run.Session().Type(" ");
  char total_count[64];
  std::snprintf(total_count, sizeof total_count, "Total Count  =  %.0f", ch.total_count);
  ASSERT_NO_FATAL_FAILURE(run.WaitRows({{1, ""},
                                        {2, "   Calculating Size margins"},
                                        {3, "   Calculating Differential Volume Percentages"},
                                        {4, ""},
                                        {5, "Kc =            175.3"},
                                        {6, "Num. Chan.   =  256"},
                                        {7, "Apperature I =  1.6"},
                                        {8, "Gain         =  2"},
                                        {9, ""},
                                        {10, total_count},
                                        {12, ""},
                                        {25, kAnyKey}}));
  const std::string volume = wholerun::Rows(run.Screen())[11];
  ASSERT_EQ(volume.substr(0, 16), "Total Volume =  ");
  EXPECT_NEAR(std::atof(volume.c_str() + 16) / ch.total_volume, 1.0, 1e-6) << volume;
  run.Session().Type(" ");
  ASSERT_NO_FATAL_FAILURE(
      run.WaitRows({{1, "    Info from Multisizer-II. using Count and Calculated Volumes"},
                    {2, ""},
                    {3, ""},
                    {4, "Press 'ESC' to discontinue listing"},
                    {25, kAnyKey}}));
  bool escaped = false;
  for (int first = 0; first <= 240; first += 20) {
    if (first == esc_at) {
      run.Session().Key("Escape");
      escaped = true;
      break;
    }
    run.Session().Type(" ");
    ASSERT_NO_FATAL_FAILURE(ExpectListingPage(run, ch, first));
  }
  if (escaped) {
    // The listing ends at once: a cleared screen and the last pause.
    ASSERT_NO_FATAL_FAILURE(run.WaitRows({{2, ""}, {25, kAnyKey}}));
    EXPECT_EQ(run.Screen().find("CHAN.-"), std::string::npos) << run.Screen();
  }
  run.Session().Type(" ");
  ASSERT_NO_FATAL_FAILURE(
      run.Expect("PLEASE WAIT\n"
                 "   Now normalizing the Multisizer-II count data to the equivalent\n"
                 "   Model Ta data formatted to Tidemark standards.\n"
                 "\n"));
  if (pauses == Pauses::EndedByAKey) run.Session().Key("Escape");
  // The first class's block, worked out by hand from the demo counts.
  if (pauses == Pauses::WaitedOut) {
    ASSERT_NO_FATAL_FAILURE(
        run.Expect("Aperature Dia. =  200   Initial uDia. =  4.000\n"
                   "i,Ta lo, hi  3               4             5.04\n"
                   "j, LoMsi, HiMsi, MS count  9  3.71748      4.182165      3252\n"
                   "k, LoMsi, HiMsi, Ms2Dat  11  4.64685       5.111535      3357\n"
                   "Talo  3252\n"
                   "TaLo + TaHi  6609\n"
                   "TaLH - %out  4115.057\n"
                   "adding Chan, Counts  10      3199\n"
                   "Ta + Intermediate  7314.057\n"));
  }
  // Later classes add so many channels that their blocks outrun the screen;
  // their 1-second pauses are waited through up to the final table.
  ASSERT_NO_FATAL_FAILURE(run.Expect("\nTotal Volume Percent =  100\n", std::chrono::seconds(40)));
  ASSERT_NO_FATAL_FAILURE(run.WaitPrompt(kDecision));
  const auto classes = wholerun::ExpectedClasses(capture, 200);
  std::string block =
      "\nTotal Volume Percent =  100\n"
      "============================ RESULTS ===========================\n\n"
      "Tube Diameter :    200\n\n"
      "Micron Dia. - Channel - Volume % - Population\n\n";
  for (const auto& c : classes) block += wholerun::ResultRow(c) + "\n";
  std::string total = wholerun::TotalLine(classes);
  total.pop_back();
  block += "\n" + total + "\n\n" + kDecision;
  EXPECT_NE(run.Screen().find(block), std::string::npos) << block << "\n---\n" << run.Screen();
}

TEST(FileRunAtTheTerminal, ThreeSamplesWithDiagnosticListings) {
  support::TempDir dir;
  const std::string capture = wholerun::DemoFile("MSII.DAT");
  dir.Write("MSII.DAT", capture);
  dir.Write("MS_LABEL.DAT", wholerun::DemoFile("MS_LABEL.DAT"));
  wholerun::Run run(dir);
  ASSERT_NO_FATAL_FAILURE(run.StartUp({"3", "yes", ""}));
  const auto classes = wholerun::ExpectedClasses(capture, 200);

  const wholerun::Shown one =
      run.Describe({}, {"bench tech", "core curator", "CR-42", "P7", "CORE 12 A", "ab123", ""});
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_NO_FATAL_FAILURE(DiagnosticScreens(run, capture, one, -1, Pauses::WaitedOut));
  run.Session().Type("S");
  run.Session().Key("Enter");

  wholerun::Shown next = one;
  next.sample = next.lab = "PLEASE ENTER";
  const wholerun::Shown two = run.Describe(next, {"", "", "", "", "CORE 12 B", "cd7", ""});
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  // The same screens again; the conversion's pauses, timed in the first
  // sample, end at a key from here on.
  ASSERT_NO_FATAL_FAILURE(DiagnosticScreens(run, capture, two, 40, Pauses::EndedByAKey));
  ASSERT_NO_FATAL_FAILURE(run.Answer(kDecision, "r"));
  std::string again = std::string(wholerun::kDateLine) + "\n\n" +
                      "============================ RESULTS ===========================\n";
  ASSERT_NO_FATAL_FAILURE(run.Expect(again));
  ASSERT_NO_FATAL_FAILURE(run.Answer(kDecision, ""));

  const wholerun::Shown three = run.Describe(next, {"", "", "", "", "CORE 12 C", "EF999", ""});
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_NO_FATAL_FAILURE(DiagnosticScreens(run, capture, three, -1, Pauses::EndedByAKey));
  ASSERT_NO_FATAL_FAILURE(run.Answer(kDecision, "e"));
  ASSERT_NO_FATAL_FAILURE(run.Answer("Operator Name: [bench tech]", "q"));
  EXPECT_EQ(run.ExitStatus(), 0);

  EXPECT_EQ(dir.Read("CLTR.NDX"), std::string(" 2   \0\0\0\0", 9) + "AB123O200" + "CD7  O200");
  EXPECT_EQ(dir.Read("CLTR.DAT"),
            wholerun::SampleRecord(one, classes) + wholerun::SampleRecord(two, classes));
  EXPECT_EQ(dir.Read("printer.out"),
            wholerun::PrintedHeader(one) + wholerun::PrintedResults(one, classes) +
                wholerun::PrintedHeader(two) + wholerun::PrintedResults(two, classes) +
                wholerun::PrintedHeader(two) + wholerun::PrintedResults(two, classes) +
                wholerun::PrintedHeader(three) + wholerun::PrintedResults(three, classes));
}

}  // namespace
