// --blank, --volume-ml, --blank-volume-ml and --dilution through the built
// program, with the laboratory's worked values.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "full_record_captures.h"
#include "support/tmux_session.h"
#include "tool_run.h"

namespace {

using fullrecordtest::Blank;
using fullrecordtest::Capture;
using tooltest::Granulog;

// Channel n's count is value 78 + n.
std::string Ch(int n) { return std::to_string(n); }
int At(int channel) { return 78 + channel; }

// The CSV row of channel n of `channels --format csv` output.
std::string ChannelRow(const std::string& csv, int n) {
  std::istringstream in(csv);
  std::string line;
  const std::string key = "," + Ch(n) + ",";
  while (std::getline(in, line))
    if (line.find(key) != std::string::npos && line.find(key) == line.find(',')) return line;
  return "";
}

std::vector<std::string> Cells(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string cell;
  while (std::getline(in, cell, ',')) out.push_back(cell);
  return out;
}

class BlankTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("MS_LABEL.DAT", fullrecordtest::SourceFile("demo/MS_LABEL.DAT"));
    dir_.Write("S.DAT",
               Capture({{At(20), "1000"}, {At(21), "25"}, {At(22), "5"}, {At(40), "300"}}));
    dir_.Write("B.DAT", Capture(Blank({{At(20), "40"}, {At(21), "40"}, {At(22), "30"}})));
  }
  tooltest::Ran Channels(std::vector<std::string> more) {
    std::vector<std::string> args = {"channels", "--tube", "200", "--format", "csv", "S.DAT"};
    args.insert(args.end(), more.begin(), more.end());
    return Granulog(args, dir_.Path());
  }
  support::TempDir dir_;
};

TEST_F(BlankTest, EachChannelLosesTheScaledBlankAndIsFlaggedAgainstItsDetectionLimit) {
  struct Row {
    int channel;
    // count (net), sample_count, blank_count, scaled_blank_count, detection_limit, below, negative
    std::vector<std::string> cells;
  };
  struct Case {
    const char* name;
    std::vector<std::string> options;
    std::vector<Row> rows;
  } cases[] = {
      // 40 counts of blank in 1.0 mL against 1,000 in 0.5 mL: 980, limit 13.4.
      {"scaled by the volumes",
       {"--blank", "B.DAT", "--volume-ml", "0.5", "--blank-volume-ml", "1.0"},
       {{20, {"980", "1000", "40", "20", "13.416407864998739", "no", "no"}},
        {21, {"5", "25", "40", "20", "13.416407864998739", "yes", "no"}},
        {22, {"0", "5", "30", "15", "11.618950038622252", "yes", "yes"}},
        {40, {"300", "300", "0", "0", "0", "no", "no"}}}},
      {"equal volumes",
       {"--blank", "B.DAT"},
       {{20, {"960", "1000", "40", "40", "18.973665961010276", "no", "no"}},
        {21, {"0", "25", "40", "40", "18.973665961010276", "yes", "yes"}},
        {22, {"0", "5", "30", "30", "16.431676725154983", "yes", "yes"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const tooltest::Ran r = Channels(c.options);
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(Cells(r.Out.substr(0, r.Out.find('\n'))).back(), "negative_set_to_0");
    for (const Row& row : c.rows) {
      SCOPED_TRACE(row.channel);
      const std::vector<std::string> cells = Cells(ChannelRow(r.Out, row.channel));
      ASSERT_EQ(cells.size(), 15u);
      EXPECT_EQ(cells[5], row.cells[0]);
      EXPECT_EQ(std::vector<std::string>(cells.begin() + 9, cells.end()),
                std::vector<std::string>(row.cells.begin() + 1, row.cells.end()));
    }
  }
  // The text says which blank, what it took off and which channels it flagged.
  const tooltest::Ran text = Granulog({"analyse", "--tube", "200", "S.DAT", "--blank", "B.DAT",
                                       "--volume-ml", "0.5", "--blank-volume-ml", "1"},
                                      dir_.Path());
  ASSERT_EQ(text.Status, 0) << text.Err;
  EXPECT_NE(text.Out.find("\nblank: B.DAT (sha256 "), std::string::npos) << text.Out;
  EXPECT_NE(text.Out.find("\nblank: 110 counts, scaled by 0.5 to 55; 1330 counts less the blank "
                          "leave 1285\n"
                          "blank: 2 channels below the detection limit 3 x sqrt(blank): 21-22\n"
                          "blank: 1 negative net count set to 0: 22\n"),
            std::string::npos)
      << text.Out;
  EXPECT_NE(text.Out.find("Total Population =  1285\n"), std::string::npos) << text.Out;
}

TEST_F(BlankTest, ABlankOfAnotherTubeOrChannelCountIsRefused) {
  dir_.Write("B30.DAT", Capture(Blank({{4, "30"}, {At(20), "40"}})));
  dir_.Write("B128.DAT", Capture(Blank({{42, "0"}, {43, "1"}, {44, "0"}, {At(20), "40"}})));
  struct Case {
    const char* blank;
    std::string message;
  } cases[] = {
      {"B30.DAT",
       "granulog: S.DAT: the blank B30.DAT is refused: the blank was measured with the 30 um "
       "tube, the sample with the 200 um tube\n"},
      {"B128.DAT",
       "granulog: S.DAT: the blank B128.DAT is refused: the blank has 128 channels, the sample "
       "256\n"},
      {"NONE.DAT", "granulog: NONE.DAT: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blank);
    for (const char* tool : {"channels", "analyse"}) {
      const tooltest::Ran r =
          Granulog({tool, "--tube", "200", "S.DAT", "--blank", c.blank}, dir_.Path());
      EXPECT_EQ(r.Status, 1);
      EXPECT_EQ(r.Out, "");
      EXPECT_EQ(r.Err, c.message);
    }
  }
  const tooltest::Ran usage = Channels({"--blank-volume-ml", "1"});
  EXPECT_EQ(usage.Status, 2);
  EXPECT_NE(usage.Err.find("--blank-volume-ml goes with --blank"), std::string::npos);
  const tooltest::Ran half = Channels({"--blank", "B.DAT", "--blank-volume-ml", "1"});
  EXPECT_EQ(half.Status, 2);
  EXPECT_NE(half.Err.find("--blank-volume-ml needs --volume-ml"), std::string::npos);
}

TEST_F(BlankTest, AutoTakesTheLatestBlankOfTheTubeAndChannelCountKeptBeforeTheSample) {
  const std::string folder = dir_.Path();
  fullrecordtest::KeepInStore(folder, Capture(Blank({{At(20), "10"}})), "");
  fullrecordtest::KeepInStore(folder, Capture({{At(20), "1000"}}), "AB1");
  fullrecordtest::KeepInStore(folder, Capture(Blank({{At(20), "20"}})), "");
  fullrecordtest::KeepInStore(folder, Capture(Blank({{4, "30"}, {At(20), "70"}})), "");
  fullrecordtest::KeepInStore(folder, Capture({{At(20), "1000"}, {At(21), "1"}}), "AB2");
  fullrecordtest::KeepInStore(folder, Capture(Blank({{At(20), "50"}})), "");
  struct Case {
    const char* sample;
    const char* net;  // channel 20 less the blank found
  } cases[] = {
      {"AB1", "990"},    // the first blank; the later ones came after it
      {"AB2", "980"},    // the 200 um blank before it, not the later 30 um one
      {"S.DAT", "950"},  // a file not in the store: the latest blank kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample);
    const tooltest::Ran r = Granulog(
        {"channels", "--tube", "200", "--format", "csv", c.sample, "--blank", "auto"}, folder);
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(Cells(ChannelRow(r.Out, 20))[5], c.net);
  }
  const tooltest::Ran text = Granulog({"channels", "AB2", "--blank", "auto"}, folder);
  EXPECT_NE(text.Out.find("\nblank: record "), std::string::npos) << text.Out;
  EXPECT_NE(text.Out.find(" kept 20"), std::string::npos) << text.Out;

  support::TempDir empty;
  empty.Write("MS_LABEL.DAT", fullrecordtest::SourceFile("demo/MS_LABEL.DAT"));
  empty.Write("S.DAT", Capture({{At(20), "1000"}}));
  const tooltest::Ran none =
      Granulog({"channels", "--tube", "200", "S.DAT", "--blank", "auto"}, empty.Path());
  EXPECT_EQ(none.Status, 1);
  EXPECT_EQ(none.Err,
            "granulog: S.DAT: --blank auto: no blank record of this tube and channel count is "
            "kept in RAW/MANIFEST.TXT\n");
}

// 25,000 counts in 0.5 mL at a dilution of 200: 1.000 x 10^7 per mL.
TEST(Concentration, TheWorkedValueInTextCsvAndJson) {
  support::TempDir dir;
  dir.Write("MS_LABEL.DAT", fullrecordtest::SourceFile("demo/MS_LABEL.DAT"));
  dir.Write("S.DAT", Capture({{At(20), "20000"}, {At(60), "5000"}}));
  const std::vector<std::string> options = {"--volume-ml", "0.5", "--dilution", "200"};
  auto run = [&](const char* tool, const char* format) {
    std::vector<std::string> args = {tool, "--tube", "200", "--format", format, "S.DAT"};
    args.insert(args.end(), options.begin(), options.end());
    const tooltest::Ran r = Granulog(args, dir.Path());
    EXPECT_EQ(r.Status, 0) << r.Err;
    return r.Out;
  };
  const std::string text = run("analyse", "text");
  EXPECT_NE(text.find("\nconcentration: 25000 particles in 0.5 mL at dilution 200: 1e+07 "
                      "particles per mL of the original sample, "),
            std::string::npos)
      << text;
  const std::string csv = run("analyse", "csv");
  const std::vector<std::string> heading = Cells(csv.substr(0, csv.find('\n')));
  const std::vector<std::string> row = Cells(csv.substr(csv.find('\n') + 1));
  ASSERT_EQ(heading.size(), row.size());
  EXPECT_EQ(std::vector<std::string>(heading.end() - 5, heading.end()),
            (std::vector<std::string>{"analysed_volume_ml", "dilution", "particles_counted",
                                      "particles_per_ml", "volume_ppm"}));
  EXPECT_EQ(std::vector<std::string>(row.end() - 5, row.end() - 1),
            (std::vector<std::string>{"0.5", "200", "25000", "1e+07"}));
  for (const char* tool : {"analyse", "channels"}) {
    SCOPED_TRACE(tool);
    const nlohmann::json j = nlohmann::json::parse(run(tool, "json"));
    EXPECT_EQ(j["particles_per_ml"], 1.0e7);
    EXPECT_EQ(j["particles_counted"], 25000);
    EXPECT_EQ(j["dilution"], 200);
    EXPECT_EQ(j["volume_ppm"].get<double>(), std::stod(row.back()));
  }
}

}  // namespace

namespace {

// stats, plot and export take the same blank off the same record.
TEST_F(BlankTest, StatsPlotAndExportTakeTheBlankOffToo) {
  const std::string folder = dir_.Path();
  fullrecordtest::KeepInStore(folder, Capture(Blank({{At(20), "40"}, {At(40), "100"}})), "");
  fullrecordtest::KeepInStore(folder, Capture({{At(20), "1000"}, {At(40), "300"}}), "AB1");
  // The classes the blank leaves, from analyse, for each tool to agree with.
  const tooltest::Ran analysed =
      Granulog({"analyse", "--tube", "200", "--format", "json", "AB1", "--blank", "auto"}, folder);
  ASSERT_EQ(analysed.Status, 0) << analysed.Err;
  const nlohmann::json a = nlohmann::json::parse(analysed.Out);
  EXPECT_EQ(a["net_count"], 1160);
  const double d50 = a["statistics"]["d50_um"];

  const tooltest::Ran stats =
      Granulog({"stats", "--format", "json", "AB1", "--blank", "auto"}, folder);
  ASSERT_EQ(stats.Status, 0) << stats.Err;
  const nlohmann::json s = nlohmann::json::parse(stats.Out);
  EXPECT_EQ(s["statistics"]["d50_um"], d50);
  EXPECT_EQ(s["blank"], a["blank"]);
  const tooltest::Ran unblanked = Granulog({"stats", "--format", "json", "AB1"}, folder);
  EXPECT_NE(nlohmann::json::parse(unblanked.Out)["statistics"]["d50_um"], d50);

  const tooltest::Ran svg = Granulog({"plot", "AB1", "--blank", "auto"}, folder);
  ASSERT_EQ(svg.Status, 0) << svg.Err;
  EXPECT_NE(svg.Out.find("sample 1 (AB1) less blank record "), std::string::npos);

  const tooltest::Ran exported =
      Granulog({"export", "--format", "json", "--blank", "auto"}, folder);
  ASSERT_EQ(exported.Status, 0) << exported.Err;
  const nlohmann::json e = nlohmann::json::parse(exported.Out);
  EXPECT_NE(e["folder"].get<std::string>().find(". (less blank record "), std::string::npos);
  // The export's classes are cut to four characters, as the archive holds them.
  EXPECT_NEAR(e["statistics"]["d50_um"].get<double>(), d50, 0.01);
  const tooltest::Ran plain = Granulog({"export", "--format", "json"}, folder);
  EXPECT_EQ(plain.Out.find("less blank"), std::string::npos);
  // Where the blank cannot be taken off, it is refused, never left out
  // silently.
  for (const std::vector<std::string>& format :
       {std::vector<std::string>{"--format", "csv", "--long"},
        std::vector<std::string>{"--format", "xlsx", "-o", "book.xlsx"},
        std::vector<std::string>{"--format", "lims", "-o", "lims"}}) {
    std::vector<std::string> words{"export"};
    words.insert(words.end(), format.begin(), format.end());
    words.insert(words.end(), {"--blank", "auto"});
    const tooltest::Ran refused = Granulog(words, folder);
    EXPECT_EQ(refused.Status, 2) << format[1];
    EXPECT_NE(refused.Err.find("--blank"), std::string::npos) << refused.Err;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder) / format.back()))
        << format[1];
  }
}

}  // namespace
