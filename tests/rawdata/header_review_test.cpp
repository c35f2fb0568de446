#include "screens/header_review.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "state/program_end.h"
#include "state/run_state.h"
#include "support/fakes.h"
#include "support/tmux_session.h"

namespace {

using screens::ReviewOutcome;

// The review as the run takes it: the labels read, the header decoded and
// the aperture checked, then the screens.
ReviewOutcome HeaderReview(console::Console& con, console::FileSystem& files,
                           state::RunState& run) {
  rawdata::ReadLabels(files, run.MsLabel);
  rawdata::DecodeHeader(run.MsRaw, run.MsHdr);
  return screens::HeaderReview(con, run, rawdata::ApertureMatches(run.Sample.TubeDia, run.MsRaw));
}

// A measurement with the 200 um tube: date 11/3/98, automatic sample run,
// gain 8, 256 channels, counts peaking at channel 90.
const float kHeader[78] = {
    11,    3,      98,     200,   1,   0,  1,     0,    0,  1,
    0,     0,      2.436f, 1.5f,  3,   1,  0,     1,    0,  0,  // 1-20
    1.6f,  0,      0,      0,     1,   0,  0,     1,    0,  0,
    0,     1,      0,      0,     0,   60, 50000, 2.5f, -1, 0,  // 21-40
    0,     0,      0,      1,     1,   0,  0,     1,    0,  1,
    5.04f, 120.8f, 0.75f,  -3.5f, 400, 1,  2,     0,    16, 32,  // 41-60
    1024,  0.001f, 99.99f, 7,     8,   9,  10,    11,   12, 13,
    14,    15,     16,     17,    18,  19, 20,    21,  // 61-78
};

state::RawRecord Record() {
  state::RawRecord raw{};
  for (int i = 1; i <= 78; ++i) raw[i] = kHeader[i - 1];
  for (int c = 1; c <= 256; ++c) {
    const double x = (c - 90) / 40.0;
    raw[78 + c] = static_cast<float>(std::nearbyint(3000 * std::exp(-x * x)));
  }
  raw[335] = 0;
  raw[336] = 12;
  raw[337] = 3;
  raw[338] = 1;
  return raw;
}

// The laboratory's labels: one longer than the 22 columns, one empty.
std::string LabelFileBytes() {
  std::vector<std::string> labels = {"Date",
                                     "Orifice diameter um",
                                     "Mode",
                                     "Analysis type",
                                     "Calibration",
                                     "Kc",
                                     "Calibration constant Kd scaled",
                                     "Size unit",
                                     "Current setting",
                                     "Aperture current",
                                     "Gain",
                                     "Polarity",
                                     "Control mode",
                                     "Time s",
                                     "",
                                     "Coincidence factor",
                                     "Channels",
                                     "Edit",
                                     "Blank subtract",
                                     "Print"};
  for (int k = 21; k <= 48; ++k) labels.push_back("Setting " + std::to_string(k));
  std::string bytes;
  for (const std::string& l : labels) bytes += l + "\r\n";
  return bytes;
}

constexpr const char* kHeaderListing = R"(
Raw Data - Header Portion
 11   3   98   200   1   0   1   0   0   1   0   0   2.436   1.5   3   1   0
 1   0   0   1.6   0   0   0   1   0   0   1   0   0   0   1   0   0   0   60
 50000   2.5  -1   0   0   0   0   1   1   0   0   1   0   1   5.04   120.8
 .75  -3.5   400   1   2   0   16   32   1024   .001   99.99   7   8   9   10
 11   12   13   14   15   16   17   18   19   20   21

















Press any key to continue)";

constexpr const char* kCountsListing = R"(
Raw Data - Counts Portion
 21   24   26   29   33   36   40   45   50   55   61   67   74   81   89   98
 107   117   128   140   153   167   181   197   214   232   251   271   293
 316   341   366   394   423   453   485   518   554   590   629   669   711
 754   799   846   895   945   996   1049   1104   1159   1217   1275   1335
 1395   1457   1519   1582   1645   1709   1774   1838   1902   1966   2030
 2093   2155   2217   2277   2336   2394   2450   2504   2556   2606   2654
 2699   2742   2781   2818   2852   2882   2910   2933   2953   2970   2983
 2993   2998   3000   2998   2993   2983   2970   2953   2933   2910   2882
 2852   2818   2781   2742   2699   2654   2606   2556   2504   2450   2394
 2336   2277   2217   2155   2093   2030   1966   1902   1838   1774   1709
 1645   1582   1519   1457   1395   1335   1275   1217   1159   1104   1049
 996   945   895   846   799   754   711   669   629   590   554   518   485
 453   423   394   366   341   316   293   271   251   232   214   197   181
 167   153   140   128   117   107   98   89   81   74   67   61   55   50   45
  40   36   33   29   26   24   21   19   17   15   13   12   11   9   8   7
 7   6   5   4   4   3   3   3   2   2   2   2   1   1   1   1   1   1   1   0
 0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
 0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
 0   0   0   0   0   0   0   0   0   12   3   1



Press any key to continue)";

constexpr const char* kDecodedScreen1 = R"(Converted header information - Screen 1

  1     Date                          11/ 3/ 98
  2     Orifice diameter um           200
  3     Mode                          Automatic
  4     Analysis type                 Sample
  5     Calibration                   New
  6     Kc                            2.436
  7     Calibration constant K        1500
  8     Size unit                     um
  9     Current setting               Auto
 10     Aperture current              1.6
 11     Gain                          8
 12     Polarity                      + (positive)
 13     Control mode                  Time
 14     Time s                        60
 15                                   50000
 16     Coincidence factor            .25
 17     Channels                      256
 18     Edit                          ON
 19     Blank subtract                OFF
 20     Print                         OFF


Press any key to continue)";

constexpr const char* kDecodedScreen2 = R"(
Converted header information - Screen 2

 21     Setting 21                    5.04
 22     Setting 22                    120.8
 23     Setting 23                    .75
 24     Setting 24                   -3.5
 25     Setting 25                    400
 26     Setting 26                    1
 27     Setting 27                    2
 28     Setting 28                    0
 29     Setting 29                    16
 30     Setting 30                    32
 31     Setting 31                    1024
 32     Setting 32                    .001
 33     Setting 33                    99.99
 34     Setting 34                    7
 35     Setting 35                    8
 36     Setting 36                    9
 37     Setting 37                    10
 38     Setting 38                    11
 39     Setting 39                    12
 40     Setting 40                    13

Press any key to continue)";

constexpr const char* kErrorBox[] = {
    "############################    ERROR    ################################",
    "#   Orifice diameter reported by Multisizer does not match diameter     #",
    "#   Entered. Please correct and send data again.                        #",
    "#########################################################################",
};

// 25 rows: the given ones from line 1, the rest empty.
std::string Screen(const std::vector<std::string>& rows) {
  std::string s;
  for (int l = 0; l < 25; ++l) {
    if (l > 0) s += '\n';
    if (l < static_cast<int>(rows.size())) s += rows[l];
  }
  return s;
}

class HeaderReviewTest : public ::testing::Test {
 protected:
  HeaderReviewTest() {
    dir_.Write("MS_LABEL.DAT", LabelFileBytes());
    run_.MsRaw = Record();
    run_.Sample.TubeDia = 200;
    run_.EntryPass = 0;
  }

  // Runs the review on a fresh console with `keys` pressed; true when it ran
  // out of keys at a press-any-key pause (the screen then shows that pause).
  bool RunUntilKeysEnd(const std::string& keys) {
    t_ = std::make_unique<support::TestConsole>();
    t_->keys.Type(keys);
    try {
      outcome_ = HeaderReview(t_->con, files_, run_);
    } catch (const support::ScriptEnded&) {
      return true;
    }
    return false;
  }

  support::TempDir dir_;
  platform::Files files_{dir_.Path()};
  std::unique_ptr<support::TestConsole> t_ = std::make_unique<support::TestConsole>();
  state::RunState run_;
  ReviewOutcome outcome_ = ReviewOutcome::Mismatch;
};

TEST_F(HeaderReviewTest, MatchingTubeWithoutDiagnosticsShowsOnlyTheNotice) {
  EXPECT_FALSE(RunUntilKeysEnd(""));
  EXPECT_EQ(outcome_, ReviewOutcome::Accepted);
  EXPECT_EQ(t_->Rows(1, 25), Screen({"   Reading header file  - Please Wait"}));
  EXPECT_EQ(t_->display.bells, 0);
  EXPECT_EQ(run_.EntryPass, 0);
  EXPECT_EQ(run_.Sample.TubeDia, 200.0f);
  // The labels were read and the header decoded on the way.
  EXPECT_EQ(run_.MsLabel[7], "Calibration constant Kd scaled");
  EXPECT_EQ(run_.MsHdr[17], " 256");
}

TEST_F(HeaderReviewTest, ApertureCheckIsExact) {
  struct Case {
    float tube;
    float reported;
    ReviewOutcome outcome;
  };
  const Case cases[] = {
      {200, 200, ReviewOutcome::Accepted}, {30, 30, ReviewOutcome::Accepted},
      {200, 30, ReviewOutcome::Mismatch},  {200, 200.5f, ReviewOutcome::Mismatch},
      {30, 200, ReviewOutcome::Mismatch},  {200, 199.99998f, ReviewOutcome::Mismatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tube) + " against " + std::to_string(c.reported));
    support::TestConsole t;
    state::RunState run;
    run.MsRaw = Record();
    run.MsRaw[4] = c.reported;
    run.Sample.TubeDia = c.tube;
    EXPECT_EQ(HeaderReview(t.con, files_, run), c.outcome);
    const bool refused = c.outcome == ReviewOutcome::Mismatch;
    EXPECT_EQ(t.display.bells, refused ? 1 : 0);
    EXPECT_EQ(run.EntryPass, refused ? 1 : 0);
    EXPECT_EQ(run.Sample.TubeDia, refused ? 0.0f : c.tube);
  }
}

// The line under the box names what the instrument reported, in the
// program's print form.
TEST_F(HeaderReviewTest, MismatchNamesTheReportedTube) {
  const std::pair<float, const char*> cases[] = {
      {30, "The instrument reports a 30 um tube."},
      {200, "The instrument reports a 200 um tube."},
      {200.5f, "The instrument reports a 200.5 um tube."},
      {0, "The instrument reports a 0 um tube."},
  };
  for (const auto& [reported, line] : cases) {
    SCOPED_TRACE(line);
    support::TestConsole t;
    state::RunState run;
    run.MsRaw = Record();
    run.MsRaw[4] = reported;
    run.Sample.TubeDia = reported == 30 ? 200.0f : 30.0f;
    EXPECT_EQ(HeaderReview(t.con, files_, run), ReviewOutcome::Mismatch);
    EXPECT_EQ(t.Rows(7, 7), line);
  }
}

TEST_F(HeaderReviewTest, MismatchShowsTheErrorBox) {
  run_.MsRaw[4] = 30;
  run_.Sample.LabDigits = "1234";
  EXPECT_FALSE(RunUntilKeysEnd(""));
  EXPECT_EQ(outcome_, ReviewOutcome::Mismatch);
  EXPECT_EQ(t_->Rows(1, 25),
            Screen({"   Reading header file  - Please Wait", "", kErrorBox[0], kErrorBox[1],
                    kErrorBox[2], kErrorBox[3], "The instrument reports a 30 um tube."}));
  for (const char* line : kErrorBox) EXPECT_EQ(std::string(line).size(), 73u);
  EXPECT_EQ(t_->con.Model().Line(), 9);  // after the empty line below the box
  EXPECT_EQ(t_->con.Model().Column(), 1);
  EXPECT_EQ(t_->display.bells, 1);
  EXPECT_EQ(run_.EntryPass, 1);
  EXPECT_EQ(run_.Sample.TubeDia, 0.0f);
  EXPECT_EQ(run_.Sample.LabDigits, "1234");  // nothing else is reset
}

TEST_F(HeaderReviewTest, DiagnosticScreens) {
  run_.Options.DiagListings = true;
  ASSERT_TRUE(RunUntilKeysEnd(""));
  EXPECT_EQ(t_->Rows(1, 25), kHeaderListing);
  ASSERT_TRUE(RunUntilKeysEnd(" "));
  EXPECT_EQ(t_->Rows(1, 25), kCountsListing);
  ASSERT_TRUE(RunUntilKeysEnd("  "));
  EXPECT_EQ(t_->Rows(1, 25), kDecodedScreen1);
  ASSERT_TRUE(RunUntilKeysEnd("   "));
  EXPECT_EQ(t_->Rows(1, 25), kDecodedScreen2);
  ASSERT_FALSE(RunUntilKeysEnd("    "));
  EXPECT_EQ(outcome_, ReviewOutcome::Accepted);
  EXPECT_EQ(t_->Rows(1, 25), Screen({}));  // cleared, one empty line
  EXPECT_EQ(t_->con.Model().Line(), 2);
  EXPECT_EQ(t_->keys.KeysLeft(), 0u);
}

TEST_F(HeaderReviewTest, DiagnosticsThenMismatch) {
  run_.Options.DiagListings = true;
  run_.MsRaw[4] = 200.5f;
  ASSERT_FALSE(RunUntilKeysEnd("xxxx"));
  EXPECT_EQ(outcome_, ReviewOutcome::Mismatch);
  EXPECT_EQ(t_->Rows(1, 25), Screen({"", "", kErrorBox[0], kErrorBox[1], kErrorBox[2], kErrorBox[3],
                                     "The instrument reports a 200.5 um tube."}));
  EXPECT_EQ(t_->display.bells, 1);
}

TEST_F(HeaderReviewTest, MissingLabelFileEndsBeforeAnythingIsShown) {
  support::TempDir empty;
  platform::Files files(empty.Path());
  run_.Options.DiagListings = true;
  try {
    HeaderReview(t_->con, files, run_);
    FAIL() << "no program end";
  } catch (const state::ProgramEnd& end) {
    EXPECT_EQ(end.Report(), "File not found: MS_LABEL.DAT");
  }
  EXPECT_EQ(t_->Rows(1, 25), Screen({}));
}

}  // namespace
