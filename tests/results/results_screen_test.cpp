// The result block and the report header, on the screen and on the printer.
#include <gtest/gtest.h>

#include <string>

#include "fixture.h"
#include "results/results.h"
#include "resulttext/result_text.h"
#include "support/fakes.h"

namespace {

using results_test::MakeRun;

constexpr const char* kBanner = "============================ RESULTS ===========================";
constexpr const char* kHeading = "Micron Dia. - Channel - Volume % - Population";

const std::string kRows200 = R"(    4.000       3           1.3        1520
    5.040       4           2.5        2211
    6.350       5           4.8        2981
    8.000       6           8.0        3101
   10.080       7          12.3        2500
   12.700       8          15.5        1800
   16.000       9          18.3        1201
   20.200      10          14.0         640
   25.400      11          10.5         320
   32.000      12           7.3         151
   40.300      13           3.5          61
   50.800      14           2.2          12)";

const std::string kRows30 = R"(    0.630       3           0.5     %12345678
    0.794       4           1.5      900001
    1.000       5           3.0      450000
    1.260       6           5.0      200001
    1.590       7           7.5       90001
    2.000       8           9.0       40000
    2.520       9          11.0       18001
    3.170      10          12.5        8000
    4.000      11          13.0        3501
    5.040      12          11.5        1501
    6.350      13           9.5         640
    8.000      14           8.0         281
   10.080      15           5.5         121
   12.700      16           2.5          51)";

const std::string kTotalPad(40, ' ');

TEST(ShowResults, BlockFor200TubeHasTwelveRowsFromClassThree) {
  support::TestConsole t;
  state::RunState run = MakeRun(200);
  run.Options.PrintedOutput = false;
  results::ShowResults(t.con, run);

  EXPECT_EQ(t.Rows(1, 21), std::string(kBanner) + "\n\nTube Diameter :    200\n\n" + kHeading +
                               "\n\n" + kRows200 + "\n\n" + kTotalPad +
                               "Total Population =  16496.5\n");
  // The total keeps the fractions the rows round away.
  EXPECT_EQ(run.TotPop, 16496.5f);
  EXPECT_EQ(t.con.Model().Line(), 21);
}

TEST(ShowResults, BlockFor30TubeHasFourteenRowsAndMarksAnOverflow) {
  support::TestConsole t;
  state::RunState run = MakeRun(30);
  run.Options.PrintedOutput = false;
  results::ShowResults(t.con, run);

  EXPECT_EQ(t.Rows(1, 22), std::string(kBanner) + "\n\nTube Diameter :    30\n\n" + kHeading +
                               "\n\n" + kRows30 + "\n\n" + kTotalPad +
                               "Total Population =  1.405777E+07");
}

TEST(ShowResults, WritesTheTableAsTheAnalysisLeftIt) {
  support::TestConsole t;
  state::RunState run = MakeRun(200);
  run.Options.PrintedOutput = false;
  // Figures changed after the table was made do not reach the block.
  run.TaResVol[3] = 77.0f;
  run.TaResTable[2].VolumePct = 42.0f;
  run.TotPop = 5.0f;
  const state::RunState before = run;
  results::ShowResults(t.con, run);
  EXPECT_EQ(t.Row(7), "    4.000       3           1.3        1520");
  EXPECT_EQ(t.Row(8), "    5.040       4          42.0        2211");
  EXPECT_EQ(t.Row(20), kTotalPad + "Total Population =  5");
  for (std::size_t k = 1; k <= 16; ++k) {
    EXPECT_EQ(run.TaResTable[k].LowerBound, before.TaResTable[k].LowerBound);
    EXPECT_EQ(run.TaResTable[k].VolumePct, before.TaResTable[k].VolumePct);
  }
}

// The printed page: header, block and form feed, lines ended by CR LF.
std::string PrintedPage200() {
  std::string p =
      "Lab Number AB123\r\n"
      "Operator: BENCH OPERATOR   Requested by: SEDIMENT GROUP\r\n"
      "Cruise I.D.      CR-2001-07\r\n"
      "Project I.D.     SHELF MUD\r\n"
      "Sample I.D.      CORE 12 / 35CM\r\n"
      "14:05:09 March 07, 2001\r\n"
      "\r\n"
      "\r\n"
      "Tube Diameter :    200 \r\n"
      "\r\n"
      "Micron Dia. - Channel - Volume % - Population\r\n"
      "\r\n";
  std::string rows = kRows200;
  for (std::size_t at = 0; (at = rows.find('\n', at)) != std::string::npos; at += 2)
    rows.replace(at, 1, "\r\n");
  p += rows + "\r\n\r\n" + kTotalPad + "Total Population =  16496.5 \r\n\f";
  return p;
}

TEST(PrintedReport, HeaderBlockAndFormFeedByteExact) {
  support::TestConsole t;
  state::RunState run = MakeRun(200);
  results::PrintReportHeader(t.con, run);
  results::ShowResults(t.con, run);
  EXPECT_EQ(t.printer.Bytes(), PrintedPage200());
}

// A tool makes the page away from the bench (a reprint, a recomputed
// sample): the bytes the bench's printer got, whatever the screen held.
TEST(PrintedReport, ThePageMadeAwayFromTheBenchIsTheBenchsPage) {
  EXPECT_EQ(resulttext::PrintedPage(MakeRun(200)), PrintedPage200());
  for (int tube : {200, 30}) {
    support::TestConsole t;
    t.con.Out().Text("typed ahead of the block");  // not at column 1
    state::RunState run = MakeRun(tube);
    results::PrintReportHeader(t.con, run);
    results::ShowResults(t.con, run);
    run.Options.PrintedOutput = false;  // the page does not ask
    EXPECT_EQ(resulttext::PrintedPage(run), t.printer.Bytes()) << tube << " um tube";
  }
}

TEST(PrintedReport, PrintedOutputOffSendsNothing) {
  support::TestConsole t;
  state::RunState run = MakeRun(30);
  run.Options.PrintedOutput = false;
  results::PrintReportHeader(t.con, run);
  results::ShowResults(t.con, run);
  EXPECT_EQ(t.printer.Bytes(), "");
  EXPECT_EQ(t.Row(23), kTotalPad + "Total Population =  1.405777E+07");
}

TEST(PrintedReport, FailingPrinterCostsOneNoticeAndTheRunGoesOn) {
  support::TestConsole t;
  t.printer.fail_notice = "Printer: lp failed (exit status 1) - page kept in LPT1.PRN";
  state::RunState run = MakeRun(200);
  results::PrintReportHeader(t.con, run);
  EXPECT_EQ(t.Row(1), *t.printer.fail_notice);
  EXPECT_EQ(t.Row(2), "Lab Number AB123");
  t.con.ClearScreen();
  results::ShowResults(t.con, run);
  // The rest of the page goes by without another notice.
  EXPECT_EQ(t.Row(1), kBanner);
  EXPECT_EQ(t.Row(20), kTotalPad + "Total Population =  16496.5");
  EXPECT_EQ(run.TotPop, 16496.5f);
}

TEST(ReportHeader, ScreenShowsTheSevenLines) {
  support::TestConsole t;
  state::RunState run = MakeRun(200);
  run.Options.PrintedOutput = false;
  run.Stamp = state::DateStamp{"09", "05", "03", 12.0f, "01", "1999"};
  results::PrintReportHeader(t.con, run);
  EXPECT_EQ(t.Rows(1, 8),
            "Lab Number AB123\n"
            "Operator: BENCH OPERATOR   Requested by: SEDIMENT GROUP\n"
            "Cruise I.D.      CR-2001-07\n"
            "Project I.D.     SHELF MUD\n"
            "Sample I.D.      CORE 12 / 35CM\n"
            "09:05:03 December 01, 1999\n"
            "\n");
  EXPECT_EQ(t.con.Model().Line(), 8);
}

TEST(ReportHeader, LongOperatorNameWrapsOnTheScreenOnly) {
  support::TestConsole t;
  state::RunState run = MakeRun(200);
  const std::string name(75, 'N');
  run.Sample.Operator = name;
  results::PrintReportHeader(t.con, run);
  // "Operator: " leaves 70 columns: the name starts a new line, and so does
  // the requested-by label that no longer fits after it.
  EXPECT_EQ(t.Rows(2, 5), "Operator:\n" + name +
                              "\n   Requested by: SEDIMENT GROUP\n"
                              "Cruise I.D.      CR-2001-07");
  EXPECT_NE(t.printer.Bytes().find("Operator: " + name + "   Requested by: SEDIMENT GROUP\r\n"),
            std::string::npos);
}

}  // namespace
