// granulog stats, run as a user runs it: files in, text, CSV or JSON out,
// bad rows named by file and line, the batch going on.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "statistics/distribution_csv.h"
#include "statistics/grain_statistics.h"
#include "statistics/statistics_report.h"
#include "support/tmux_session.h"
#include "tool_run.h"

namespace {

using tooltest::Granulog;

constexpr const char* kOneClass = "lower_um,upper_um,amount\n10,40,100\n";
constexpr const char* kOpen = "lower_um,upper_um,amount\n,10,20\n10,40,80\n";

std::vector<std::string> Lines(const std::string& text, const std::string& end) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t e = text.find(end, at);
    out.push_back(text.substr(at, e - at));
    at = e == std::string::npos ? text.size() : e + end.size();
  }
  return out;
}

TEST(StatsCommand, TextIsTheReportOfTheDistribution) {
  const std::string demo = support::SourceDir() + "/demo/silt_200.csv";
  const tooltest::Ran r = Granulog({"stats", demo});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  std::ifstream in(demo);
  std::stringstream text;
  text << in.rdbuf();
  const auto csv = statistics::ReadDistributionCsv(text.str(), statistics::Basis::Volume);
  ASSERT_TRUE(csv.Value);
  EXPECT_EQ(r.Out, statistics::StatisticsText(statistics::ComputeStatistics(*csv.Value), demo));

  support::TempDir dir;
  dir.Write("one.csv", kOneClass);
  const tooltest::Ran one = Granulog({"stats", "one.csv"}, dir.Path());
  ASSERT_EQ(one.Status, 0) << one.Err;
  EXPECT_NE(one.Out.find("\n  D50                           20.00               5.644\n"),
            std::string::npos)
      << one.Out;
  EXPECT_NE(one.Out.find("Conventions:\n  phi = -log2(d / 1 mm)"), std::string::npos);
}

TEST(StatsCommand, CsvHasAHeaderAndARowPerFile) {
  support::TempDir dir;
  dir.Write("one.csv", kOneClass);
  dir.Write("a,b.csv", kOpen);
  const tooltest::Ran r = Granulog({"stats", "--format", "csv", "one.csv", "a,b.csv"}, dir.Path());
  ASSERT_EQ(r.Status, 0) << r.Err;
  const std::vector<std::string> rows = Lines(r.Out, "\r\n");
  ASSERT_EQ(rows.size(), 3u) << r.Out;
  EXPECT_EQ(rows[0].rfind("source,basis,range_from_um,range_to_um,", 0), 0u) << rows[0];
  EXPECT_NE(rows[0].find(",d50_um,d50_phi,"), std::string::npos);
  EXPECT_EQ(rows[1].rfind("one.csv,volume,10,40,0,0,", 0), 0u) << rows[1];
  EXPECT_EQ(rows[2].rfind("\"a,b.csv\",volume,10,40,20,0,", 0), 0u) << rows[2];
  // Every row has as many fields as the header (the quoted name counts once).
  auto fields = [](const std::string& row) {
    std::size_t n = 1;
    bool quoted = false;
    for (char c : row) {
      if (c == '"') quoted = !quoted;
      if (c == ',' && !quoted) ++n;
    }
    return n;
  };
  EXPECT_EQ(fields(rows[1]), fields(rows[0]));
  EXPECT_EQ(fields(rows[2]), fields(rows[0]));
}

TEST(StatsCommand, JsonIsAnObjectPerLineWithUnitsAndNulls) {
  support::TempDir dir;
  dir.Write("one.csv", kOneClass);
  dir.Write("open.csv", kOpen);
  const tooltest::Ran r = Granulog(
      {"stats", "--format", "json", "--basis", "number", "one.csv", "open.csv"}, dir.Path());
  ASSERT_EQ(r.Status, 0) << r.Err;
  const std::vector<std::string> lines = Lines(r.Out, "\n");
  ASSERT_EQ(lines.size(), 2u);
  const auto one = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(one["source"], "one.csv");
  EXPECT_EQ(one["statistics"]["basis"], "number");
  EXPECT_DOUBLE_EQ(one["statistics"]["d50_um"].get<double>(), 20.0);
  EXPECT_EQ(one["units"]["d50_um"], "um");
  EXPECT_EQ(one["statistics"]["fw_sorting_term"], "moderately well sorted");
  EXPECT_FALSE(one["conventions"].empty());
  const auto open = nlohmann::json::parse(lines[1]);
  EXPECT_TRUE(open["statistics"]["fw_mean_phi"].is_null());
  EXPECT_TRUE(open["statistics"]["d10_um"].is_null());
  EXPECT_DOUBLE_EQ(open["statistics"]["finer_than_range_pct"].get<double>(), 20.0);
}

TEST(StatsCommand, BadFilesAreReportedAndTheBatchGoesOn) {
  support::TempDir dir;
  dir.Write("good.csv", kOneClass);
  dir.Write("bad.csv", "lower_um,upper_um,amount\n10,20,1\n20,40,x\n40,20,1\n");
  const tooltest::Ran r =
      Granulog({"stats", "--format", "csv", "bad.csv", "missing.csv", "good.csv"}, dir.Path());
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Err,
            "granulog: bad.csv:3: amount 'x' is not a number of zero or more\n"
            "granulog: missing.csv: No such file or directory\n");
  const std::vector<std::string> rows = Lines(r.Out, "\r\n");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].rfind("good.csv,", 0), 0u);
}

TEST(StatsCommand, UsageErrorsAndHelp) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err_start;
  };
  const Case cases[] = {
      {{"stats"}, 2, "granulog: stats: FILE is required"},
      {{"stats", "--format", "xml", "x.csv"},
       2,
       "granulog: stats: --format: xml not in {text,csv,json}"},
      {{"stats", "--basis", "mass", "x.csv"}, 2, "granulog: stats: --basis:"},
      {{"stats", "--colour", "x.csv"}, 2, "granulog: stats: "},
  };
  for (const Case& c : cases) {
    const tooltest::Ran r = Granulog(c.args);
    EXPECT_EQ(r.Status, c.status) << r.Err;
    EXPECT_EQ(r.Err.rfind(c.err_start, 0), 0u) << r.Err;
    EXPECT_EQ(r.Out, "");
  }
  const tooltest::Ran help = Granulog({"help", "stats"});
  EXPECT_EQ(help.Status, 0);
  EXPECT_NE(help.Out.find("--basis"), std::string::npos);
  EXPECT_NE(help.Out.find("Usage: granulog stats [OPTIONS] FILE..."), std::string::npos)
      << help.Out;
  EXPECT_NE(Granulog({"--help"}).Out.find("  stats       grain-size statistics"),
            std::string::npos);
}

}  // namespace
