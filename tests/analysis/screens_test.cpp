// The screens of the size analysis step, row by row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/size_analysis.h"
#include "analysis_fixture.h"
#include "screens/size_analysis.h"
#include "state/program_end.h"
#include "support/fakes.h"

namespace {

using analysis_test::Header;
using analysis_test::MakeRun;
using analysis_test::SetCount;
using screens::AnalysisOutcome;

// The step as the run takes it: the sizes computed for the tube entered,
// then shown, and kept in the run's tables once the step is through.
AnalysisOutcome SizeAnalysis(console::Console& con, state::RunState& run) {
  const analysis::SizeResult r =
      analysis::AnalyseSizes(run.MsRaw, run.MsHdr, *state::FindTube(run.Sample.TubeDia));
  const AnalysisOutcome outcome = screens::SizeAnalysis(con, run, r);
  analysis::KeepSizes(r, run);
  return outcome;
}

std::string Join(const std::vector<std::string>& rows) {
  std::string s;
  for (std::size_t i = 0; i < rows.size(); ++i) s += (i ? "\n" : "") + rows[i];
  return s;
}

// 64 channels of 0.78125 micron: counts at position 0, in channel 2 and in
// channel 65 (mid-diameter 25, beyond the margins).
state::RunState SmallRecord(bool diag) {
  Header h;
  h.NumChan = " 64";
  state::RunState run = MakeRun(h, diag);
  SetCount(run.MsRaw, 0, 5.0f);
  SetCount(run.MsRaw, 2, 100.0f);
  SetCount(run.MsRaw, 65, 1000.0f);
  return run;
}

TEST(SizeAnalysisScreen, StagesSummaryAndNoticeWithoutDiagnostics) {
  support::TestConsole t;
  state::RunState run = SmallRecord(false);
  ASSERT_EQ(SizeAnalysis(t.con, run), AnalysisOutcome::Done);
  EXPECT_EQ(t.Rows(1, 16), Join({
                               "   Calculating Size margins",
                               "   Calculating Differential Volume Percentages",
                               "",
                               "Kc =            100",
                               "Num. Chan.   =  64",
                               "Apperature I =  1",
                               "Gain         =  8",
                               "",
                               "Total Count  =  1105",
                               "Total Volume =  8181315.221112967",
                               "",
                               "PLEASE WAIT",
                               "   Now normalizing the Multisizer-II count data to the equivalent",
                               "   Model Ta data formatted to Tidemark standards.",
                               "",
                               "",
                           }));
  EXPECT_EQ(t.con.Model().Line(), 16);
  const console::Cell wait = t.con.Model().At(12, 1);
  EXPECT_EQ(wait.Fg, 31);
  EXPECT_EQ(wait.Bg, 0);
  EXPECT_EQ(t.con.Model().At(13, 4).Fg, 0);
  EXPECT_EQ(t.con.Model().At(13, 4).Bg, 15);
  EXPECT_EQ(t.keys.NowMs(), 2000);  // the 2-second pause, also without diagnostics
  EXPECT_EQ(t.display.bells, 0);

  // The results are ready: renormalised over classes 3 to 16 of the tube.
  float sum = 0.0f;
  for (int i = 3; i <= 16; ++i) sum += run.TaResVol[i];
  EXPECT_NEAR(sum, 100.0f, 1e-4f);
  for (int i = 1; i <= 16; ++i) EXPECT_EQ(run.TaResPop[i], run.TaCount[i]) << i;
  EXPECT_EQ(run.TaResVol[1], 0.0f);
  EXPECT_EQ(run.TaResVol[2], 0.0f);
  EXPECT_EQ(run.MsDiffVol[0], 0.0f);
}

TEST(SizeAnalysisScreen, FirstPageOfTheChannelListing) {
  support::TestConsole t;
  Header h;
  h.NumChan = " 64";
  state::RunState run = MakeRun(h, true);
  SetCount(run.MsRaw, 0, 5.0f);
  SetCount(run.MsRaw, 3, 12345678.0f);
  t.keys.Type("xx");  // the pause before the listing, then the first page pause
  EXPECT_THROW(SizeAnalysis(t.con, run), support::ScriptEnded);
  EXPECT_EQ(t.Rows(1, 25), Join({
                               "",
                               "CHAN.- MAX. SIZE- COUNT   -   DIFF VOL %",
                               "  0     0.000        5         0.00 %",
                               "  1     0.781        0         0.00 %",
                               "  2     1.563        0         0.00 %",
                               "  3     2.344  %12345678       100.00 %",
                               "  4     3.125        0         0.00 %",
                               "  5     3.906        0         0.00 %",
                               "  6     4.688        0         0.00 %",
                               "  7     5.469        0         0.00 %",
                               "  8     6.250        0         0.00 %",
                               "  9     7.031        0         0.00 %",
                               " 10     7.813        0         0.00 %",
                               " 11     8.594        0         0.00 %",
                               " 12     9.375        0         0.00 %",
                               " 13    10.156        0         0.00 %",
                               " 14    10.938        0         0.00 %",
                               " 15    11.719        0         0.00 %",
                               " 16    12.500        0         0.00 %",
                               " 17    13.281        0         0.00 %",
                               " 18    14.063        0         0.00 %",
                               " 19    14.844        0         0.00 %",
                               "",
                               "Press 'ESC' to discontinue listing",
                               "Press any key to continue",
                           }));
}

TEST(SizeAnalysisScreen, ListingHeadingBeforeTheFirstPage) {
  support::TestConsole t;
  state::RunState run = SmallRecord(true);
  t.keys.Type("x");
  EXPECT_THROW(SizeAnalysis(t.con, run), support::ScriptEnded);
  EXPECT_EQ(t.Rows(1, 5), Join({"    Info from Multisizer-II. using Count and Calculated Volumes",
                                "", "", "Press 'ESC' to discontinue listing", ""}));
  EXPECT_EQ(t.Row(25), "Press any key to continue");
}

TEST(SizeAnalysisScreen, EscAtTheFirstPagePauseShowsNoRow) {
  support::TestConsole t;
  state::RunState run = SmallRecord(true);
  t.keys.Type("x\x1b");
  EXPECT_THROW(SizeAnalysis(t.con, run), support::ScriptEnded);
  // Cleared, one line end, and the last pause of the listing waiting.
  EXPECT_EQ(t.Rows(1, 24), std::string(23, '\n'));
  EXPECT_EQ(t.Row(25), "Press any key to continue");

  // With that key given, the listing is cleared away and the step goes on.
  support::TestConsole t2;
  state::RunState run2 = SmallRecord(true);
  t2.keys.Type("x\x1by");
  EXPECT_EQ(SizeAnalysis(t2.con, run2), AnalysisOutcome::Done);
  EXPECT_EQ(t2.keys.KeysLeft(), 0u);
  EXPECT_EQ(t2.keys.NowMs(), 2000 + 14 * 1000);  // one pause per class with diagnostics
}

TEST(TaDiagnostics, HeadingAndClassBlocks) {
  support::TestConsole t;
  state::RawRecord raw{};
  state::ChannelTable size{};
  for (int n = 0; n <= 256; ++n) size[n] = static_cast<float>(0.1L * n);
  SetCount(raw, 7, 100.0f);
  SetCount(raw, 8, 50.0f);
  SetCount(raw, 11, 10.0f);
  SetCount(raw, 12, 20.0f);
  SetCount(raw, 13, 30.0f);
  state::ClassTable count{}, pct{};
  analysis::TaTrace trace;
  ASSERT_EQ(analysis::MakeTaData(analysis_test::Tube30(), raw, size, count, pct, &trace),
            analysis::AbandonCause::None);

  screens::ShowTaHeading(t.con.Out(), 30.0f, trace.uDia);
  screens::ShowTaClass(t.con.Out(), 3, trace.Classes[3], raw);
  screens::ShowTaClass(t.con.Out(), 5, trace.Classes[5], raw);
  EXPECT_EQ(t.Rows(1, 20), Join({
                               "",
                               "Aperature Dia. =  30   Initial uDia. =  0.630",
                               "i,Ta lo, hi  3               .63           .794",
                               "j, LoMsi, HiMsi, MS count  7  .6           .7            100",
                               "k, LoMsi, HiMsi, Ms2Dat  8  .7             .8            50",
                               "Talo  100",
                               "TaLo + TaHi  150",
                               "TaLH - %out  117",
                               "Ta + Intermediate  117",
                               "",
                               "i,Ta lo, hi  5               1             1.26",
                               "j, LoMsi, HiMsi, MS count  11  1           1.1           10",
                               "k, LoMsi, HiMsi, Ms2Dat  13  1.2           1.3           30",
                               "Talo  10",
                               "TaLo + TaHi  40",
                               "TaLH - %out  28",
                               "adding Chan, Counts  12      20",
                               "Ta + Intermediate  48",
                               "",
                               "",
                           }));
}

TEST(TaDiagnostics, ClassTableWithItsTotal) {
  support::TestConsole t;
  state::ClassTable count{}, pct{};
  count[3] = 117.5f;
  pct[3] = 99.5f;
  count[4] = 0.25f;
  pct[4] = 0.5f;
  screens::ShowTaTable(t.con.Out(), analysis_test::Tube30(), count, pct);
  EXPECT_EQ(t.Rows(1, 19), Join({
                               "  1.000    0.397    0.500           0.00    0.000",
                               "  2.000    0.500    0.630           0.00    0.000",
                               "  3.000    0.630    0.794         117.50   99.500",
                               "  4.000    0.794    1.000           0.25    0.500",
                               "  5.000    1.000    1.260           0.00    0.000",
                               "  6.000    1.260    1.590           0.00    0.000",
                               "  7.000    1.590    2.000           0.00    0.000",
                               "  8.000    2.000    2.520           0.00    0.000",
                               "  9.000    2.520    3.170           0.00    0.000",
                               " 10.000    3.170    4.000           0.00    0.000",
                               " 11.000    4.000    5.040           0.00    0.000",
                               " 12.000    5.040    6.350           0.00    0.000",
                               " 13.000    6.350    8.000           0.00    0.000",
                               " 14.000    8.000   10.080           0.00    0.000",
                               " 15.000   10.080   12.700           0.00    0.000",
                               " 16.000   12.700   16.000           0.00    0.000",
                               "",
                               "Total Volume Percent =  100",
                               "",
                           }));
}

TEST(SizeAnalysisScreen, BadApertureDiameterHaltsTheProgram) {
  support::TestConsole t;
  Header h;
  h.ApDia = " 100";
  state::RunState run = MakeRun(h);
  SetCount(run.MsRaw, 20, 10.0f);
  run.TaCount[3] = 42.0f;
  try {
    SizeAnalysis(t.con, run);
    FAIL() << "no halt";
  } catch (const state::ProgramEnd& end) {
    EXPECT_EQ(end.ExitStatus(), 0);
    EXPECT_EQ(end.Report(), "");
  }
  EXPECT_EQ(t.display.bells, 1);
  EXPECT_EQ(t.Row(16), "Aperature Diameter Error in MakeTaData - Program Halted");
  EXPECT_EQ(t.keys.NowMs(), 0);      // halted before the pause
  EXPECT_EQ(run.TaCount[3], 42.0f);  // and before anything was written
}

// Each case without a result: the message, a bell, a key, and the printed
// page closed when printed output is on. The key's line end from line 25
// scrolls the screen up by one.
struct AbandonCase {
  const char* name;
  void (*prepare)(state::RunState&);
  std::vector<std::string> rows;  // rows 1.. after the key
};

TEST(SizeAnalysisScreen, SamplesWithoutAResultAreAbandoned) {
  const AbandonCase cases[] = {
      {"no channels",
       [](state::RunState& r) { r.MsHdr[17] = " Not Set"; },
       {"Header gives no number of channels (Num. Chan. Not Set) - sample abandoned."}},
      {"no gain",
       [](state::RunState& r) { r.MsHdr[11] = " Not Set"; },
       {"Header gives no positive Apperature I x Gain - sample abandoned."}},
      {"no volume",
       [](state::RunState& r) { SetCount(r.MsRaw, 0, 50.0f); },
       {"   Calculating Differential Volume Percentages",
        "No particle volume in channels 1 to 256 (Total Volume 0) - sample abandoned."}},
      {"counts out of range",
       [](state::RunState& r) {
         SetCount(r.MsRaw, 1, 3e38f);
         SetCount(r.MsRaw, 2, 3e38f);
       },
       {"   Calculating Differential Volume Percentages",
        "Channel counts too large to add up - sample abandoned."}},
      {"sizes end below the classes",
       [](state::RunState& r) {
         r.MsHdr[2] = " 200";  // 200 micron classes reach 101.6; sizes end at 50
         SetCount(r.MsRaw, 100, 10.0f);
       },
       {"   Calculating Differential Volume Percentages", "", "Kc =            100",
        "Num. Chan.   =  256", "Apperature I =  1", "Gain         =  8", "", "Total Count  =  10",
        "Total Volume =  38428.90380859375", "", "PLEASE WAIT",
        "   Now normalizing the Multisizer-II count data to the equivalent",
        "   Model Ta data formatted to Tidemark standards.", "",
        "Channel sizes end below the TA II classes of this tube - sample abandoned."}},
      {"no counts in the classes",
       [](state::RunState& r) { SetCount(r.MsRaw, 100, 10.0f); },  // 19.4 microns, beyond 16
       {"   Calculating Differential Volume Percentages", "", "Kc =            100",
        "Num. Chan.   =  256", "Apperature I =  1", "Gain         =  8", "", "Total Count  =  10",
        "Total Volume =  38428.90380859375", "", "PLEASE WAIT",
        "   Now normalizing the Multisizer-II count data to the equivalent",
        "   Model Ta data formatted to Tidemark standards.", "",
        "No counts inside the TA II size classes (volume 0) - sample abandoned."}},
  };
  for (const AbandonCase& c : cases) {
    for (bool printed : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (printed ? ", printed" : ""));
      support::TestConsole t;
      state::RunState run = MakeRun({}, false, printed);
      c.prepare(run);
      t.keys.Type("x");
      EXPECT_EQ(SizeAnalysis(t.con, run), AnalysisOutcome::Abandoned);
      std::vector<std::string> expected = c.rows;
      expected.resize(24);
      EXPECT_EQ(t.Rows(1, 24), Join(expected));
      EXPECT_EQ(t.Row(25), "Press any key to continue");
      EXPECT_EQ(t.display.bells, 1);
      EXPECT_EQ(t.keys.KeysLeft(), 0u);
      EXPECT_EQ(t.printer.Bytes(), printed ? "\f" : "");
    }
  }
}

}  // namespace
