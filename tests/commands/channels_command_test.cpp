// granulog channels through the built program: every channel of the demo
// records, their totals against the analysis's, the TA II classes
// recomputed from the rows against the bench's result rows.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "analysis/size_analysis.h"
#include "batch/capture_analysis.h"
#include "full_record_captures.h"
#include "state/ta_classes.h"
#include "support/tmux_session.h"
#include "tool_run.h"

namespace {

using fullrecordtest::Capture;
using tooltest::Granulog;

// Splits on bare commas with no handling of quotes, so a cell must not itself hold a comma. The
// final line break yields no extra row, which the row count check below relies on. An empty last
// cell would be dropped, leaving its row one cell short.
std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // std::getline stops at the line feed only, so with CRLF line ends the carriage return would
    // otherwise stick to the last cell and the header comparison would fail.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    std::istringstream cin(line);
    std::string cell;
    while (std::getline(cin, cell, ',')) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

// One capture with the tube to analyse it for and the number of data rows expected. The tube must
// be one that state::FindTube knows, since its result is dereferenced unchecked.
struct Demo {
  const char* name;
  std::string capture;
  float tube;
  int channels;
};

TEST(ChannelsCommand, EveryChannelAddsUpToTheAnalysisAndGivesBackTheBenchsClasses) {
  const Demo demos[] = {
      {"200 um demo", fullrecordtest::SourceFile("demo/MSII.DAT"), 200, 256},
      {"30 um demo", fullrecordtest::SourceFile("demo/MSII_30.DAT"), 30, 256},
      {"128 channels", Capture({{42, "0"}, {43, "1"}, {44, "0"}, {100, "700"}, {120, "90"}}, true),
       200, 128},
      {"64 channels", Capture({{42, "1"}, {43, "0"}, {44, "0"}, {90, "50"}, {100, "8"}}, true), 200,
       64},
  };
  // A failed ASSERT leaves the whole test, so the demos after it do not run; a failed EXPECT lets
  // the loop go on.
  for (const Demo& d : demos) {
    SCOPED_TRACE(d.name);
    support::TempDir dir;
    dir.Write("C.DAT", d.capture);
    dir.Write("MS_LABEL.DAT", fullrecordtest::SourceFile("demo/MS_LABEL.DAT"));
    const std::string tube = d.tube == 30 ? "30" : "200";
    const tooltest::Ran csv =
        Granulog({"channels", "--tube", tube, "--format", "csv", "C.DAT"}, dir.Path());
    ASSERT_EQ(csv.Status, 0) << csv.Err;
    const auto rows = CsvRows(csv.Out);
    // One header line and one row per channel, empty channels included: 64 channels give 65 rows.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(d.channels) + 1);
    EXPECT_EQ(rows[0],
              (std::vector<std::string>{"sample", "channel", "lower_um", "upper_um", "mid_um",
                                        "count", "volume_um3", "volume_pct", "cumulative_pct"}));
    // The same bytes analysed in process give the values that the printed rows are held against.
    const batch::FileResult bench =
        batch::AnalyseCapture("C.DAT", d.capture, *state::FindTube(d.tube), {});
    ASSERT_TRUE(bench.Analysed()) << bench.Failure;
    const analysis::SizeResult& sizes = bench.Sample.Sizes;

    // The rows as the analysis would read them: margins and counts.
    state::RawRecord counts{};
    // Zero-filled, because the whole table is compared with MsSize below: a 64-channel capture
    // fills slots 0 to 64 and the rest must match as zeros.
    state::ChannelTable margins{};
    float count_total = 0;
    double volume_total = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
      ASSERT_EQ(rows[i][1], std::to_string(i));
      // Neighbouring channels share an edge: row 1 writes slots 0 and 1, row 2 writes slots 1 and
      // 2, so n channels give n + 1 margins. The comparisons are exact, so the program must print
      // enough digits for std::stof to give back the same float.
      margins[i - 1] = std::stof(rows[i][2]);
      margins[i] = std::stof(rows[i][3]);
      // Channel counts follow the header values and are numbered from 1, so channel 1 is at
      // kHeaderValues + 1.
      counts[state::kHeaderValues + i] = std::stof(rows[i][5]);
      count_total += counts[state::kHeaderValues + i];
      // Summed in row order with the analysis's own helper, because a plain addition could round
      // differently and the total is compared exactly.
      volume_total = analysis::ExtendedSum(volume_total, std::stod(rows[i][6]));
      EXPECT_EQ(std::stof(rows[i][7]), sizes.MsDiffVol[i]);
    }
    EXPECT_EQ(margins, sizes.MsSize);
    EXPECT_EQ(count_total, sizes.Volumes.TotCount);
    EXPECT_EQ(volume_total, sizes.Volumes.TotVol);
    EXPECT_NEAR(std::stod(rows.back()[8]), 100.0, 1e-9);

    const state::Tube& t = *state::FindTube(d.tube);
    state::ClassTable ta_count{}, ta_vol{}, res_vol{}, res_pop{};
    // Three steps that feed each other: the class counts and volumes from the channels, then the
    // results over the tube's class range, then the table. Each must succeed before its output is
    // used.
    ASSERT_EQ(analysis::MakeTaData(t, counts, margins, ta_count, ta_vol),
              analysis::AbandonCause::None);
    ASSERT_EQ(
        analysis::PrepareResults(ta_count, ta_vol, t.TaFirstChan, t.TaLastChan, res_vol, res_pop),
        analysis::AbandonCause::None);
    state::ResultTable table{};
    float pop = 0;
    analysis::MakeResultTable(t, res_vol, res_pop, table, pop);
    // Classes start at row 1; row 0 is not compared.
    for (std::size_t row = 1; row < table.size(); ++row) {
      EXPECT_EQ(table[row].LowerBound, sizes.TaResTable[row].LowerBound) << row;
      EXPECT_EQ(table[row].VolumePct, sizes.TaResTable[row].VolumePct) << row;
    }
    EXPECT_EQ(pop, sizes.TotPop);
  }
}

TEST(ChannelsCommand, TextAndJsonCarryTheDecodedHeaderAndTheTotals) {
  support::TempDir dir;
  dir.Write("MS_LABEL.DAT", fullrecordtest::SourceFile("demo/MS_LABEL.DAT"));
  dir.Write("C.DAT", fullrecordtest::SourceFile("demo/MSII.DAT"));
  const tooltest::Ran text = Granulog({"channels", "--tube", "200", "C.DAT"}, dir.Path());
  ASSERT_EQ(text.Status, 0) << text.Err;
  // rfind with position 0 matches only at the very start, so nothing may be printed before the
  // sample name.
  EXPECT_EQ(text.Out.rfind("C.DAT\ntube 200 um, 256 channels, Kc 175.3, aperture current 1.6, "
                           "gain 2\nheader settings:\n   1 Analysis date            11/ 24/ 98\n",
                           0),
            0u)
      << text.Out;
  EXPECT_NE(text.Out.find("\n  17 Number of channels       256\n"), std::string::npos);
  EXPECT_NE(text.Out.find("\ntotal count 45948, total volume 43521755.246147156 um3\n"),
            std::string::npos);
  // Channel 9. The middle is the arithmetic mean of the edges: (3.7174797 + 4.1821647) / 2 =
  // 3.9498222.
  EXPECT_NE(text.Out.find("\n      9      3.7174797      4.1821647      3.9498222           3252 "),
            std::string::npos);

  const tooltest::Ran json =
      Granulog({"channels", "--tube", "200", "--format", "json", "C.DAT"}, dir.Path());
  ASSERT_EQ(json.Status, 0) << json.Err;
  const nlohmann::json j = nlohmann::json::parse(json.Out);
  EXPECT_EQ(j["sample"], "C.DAT");
  EXPECT_EQ(j["total_count"], 45948);
  ASSERT_EQ(j["header"].size(), 48u);
  // The array counts from 0 and the text listing from 1, so index 5 is setting 6. Its value stays
  // a string with the leading blank of the record.
  EXPECT_EQ(j["header"][5]["label"], "Calibration constant");
  EXPECT_EQ(j["header"][5]["value"], " 175.3");
  ASSERT_EQ(j["rows"].size(), 256u);
  // Index 8 is channel 9, the row checked in the text above. The edge is compared as a double, so
  // the JSON must carry the short decimal and not the float widened to more digits.
  EXPECT_EQ(j["rows"][8]["count"], 3252);
  EXPECT_EQ(j["rows"][8]["lower_um"], 3.7174797);
}

TEST(ChannelsCommand, ASavedSampleIsReadFromItsKeptRecordAndItsArchivedTube) {
  support::TempDir dir;
  dir.Write("MS_LABEL.DAT", fullrecordtest::SourceFile("demo/MS_LABEL.DAT"));
  const std::string capture = Capture({{100, "1234"}});
  fullrecordtest::KeepInStore(dir.Path(), capture, "AB123");
  dir.Write("C.DAT", capture);
  // No --tube here: equal output below shows that the 200 um tube came from the archive.
  const tooltest::Ran saved = Granulog({"channels", "--format", "csv", "AB123"}, dir.Path());
  const tooltest::Ran file =
      Granulog({"channels", "--format", "csv", "--tube", "200", "C.DAT"}, dir.Path());
  ASSERT_EQ(saved.Status, 0) << saved.Err;
  std::string expected = file.Out;
  // The search resumes at the replaced spot without stepping on; it still ends, because the new
  // name does not contain "C.DAT,".
  for (std::size_t at = 0; (at = expected.find("C.DAT,", at)) != std::string::npos;)
    expected.replace(at, 6, "sample 1 (AB123),");
  EXPECT_EQ(saved.Out, expected);

  const tooltest::Ran no_tube = Granulog({"channels", "C.DAT"}, dir.Path());
  EXPECT_EQ(no_tube.Status, 1);
  EXPECT_EQ(no_tube.Err, "granulog: C.DAT: a capture file needs --tube (30 or 200)\n");
  // A bare number selects by archive number, and the store holds only sample 1. The "." in the
  // message is the folder searched.
  const tooltest::Ran none = Granulog({"channels", "7"}, dir.Path());
  EXPECT_EQ(none.Status, 1);
  EXPECT_EQ(none.Err, "granulog: .: no archived sample number 7\n");
}

}  // namespace
