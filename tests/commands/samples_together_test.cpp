// merge, replicates and qc through the built program, on archives written
// by the program's own writer and on the demo captures; the control chart
// and the merged distribution in headless chromium.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "archive/writer.h"
#include "state/ta_classes.h"
#include "support/tmux_session.h"
#include "tool_run.h"

namespace {

namespace fs = std::filesystem;

// A smooth distribution on the TA II ladder from 0.63 to 64 um (TaBounds 6
// to 26), its peak moved by `shift` classes.
std::vector<double> Known(double shift = 0) {
  std::vector<double> v;
  for (int i = 0; i < 20; ++i)
    v.push_back(1.0 + 10.0 * std::exp(-std::pow((i - 11 - shift) / 5.0, 2)));
  return v;
}

struct Saved {
  std::string lab, digits, id;
  float tube;
  int day;
  double shift = 0;
  int tweak_at = -1;  // a TaBounds index whose class the tube sees half again as much of
};

// An archive of the samples, each tube seeing its part of Known(shift).
void WriteArchive(const support::TempDir& dir, const std::vector<Saved>& samples) {
  std::string index = archive::IndexHeader(static_cast<long long>(samples.size()), "");
  std::string records;
  for (const Saved& s : samples) {
    state::SampleInfo info;
    info.Operator = "BENCH";
    info.SampleId = s.id;
    info.LabLetters = s.lab;
    info.LabDigits = s.digits;
    info.TubeDia = s.tube;
    const state::DateStamp stamp{
        "10", "00", "00", 3.0f, (s.day < 10 ? "0" : "") + std::to_string(s.day), "2001"};
    const int first = s.tube == 30.0f ? 6 : 14, last = s.tube == 30.0f ? 20 : 26;
    const std::vector<double> p = Known(s.shift);
    double total = 0;
    for (int i = first; i < last; ++i) total += p[static_cast<std::size_t>(i - 6)];
    state::ResultTable table{};
    for (int i = first; i < last; ++i) {
      double pct = 100.0 * p[static_cast<std::size_t>(i - 6)] / total;
      if (i == s.tweak_at) pct *= 1.5;
      table[static_cast<std::size_t>(i - first + 1)] = {
          state::TaBounds[static_cast<std::size_t>(i)], static_cast<float>(pct)};
    }
    index += archive::IndexEntry(info);
    records += archive::SampleRecord(info, stamp, table);
  }
  dir.Write("CLTR.NDX", index);
  dir.Write("CLTR.DAT", records);
}

// The program in dir with only these settings.
tooltest::Ran Tool(const support::TempDir& dir, std::vector<std::string> args,
                   const std::vector<std::string>& env = {}) {
  std::vector<std::string> argv = {"/usr/bin/env", "-u", "XDG_CONFIG_HOME", "HOME=" + dir.Path(),
                                   "GRANULOG_TEST_SYSTEM_CONFIG=" + dir.File("no.conf")};
  argv.insert(argv.end(), env.begin(), env.end());
  argv.push_back(support::ProgramPath());
  argv.insert(argv.end(), args.begin(), args.end());
  return tooltest::RunProgram(argv, dir.Path());
}

nlohmann::json Json(const std::string& text) { return nlohmann::json::parse(text); }

std::string Exact(double v) {
  std::ostringstream t;
  t.precision(17);
  t << v;
  return t.str();
}

TEST(MergeTool, TwoArchivedTubesOfOneDistributionGiveItBackWithinTheCutDigits) {
  support::TempDir dir;
  WriteArchive(dir, {{"AB", "1", "CORE 1", 30.0f, 1}, {"AB", "2", "CORE 1", 200.0f, 1}});
  const tooltest::Ran r = Tool(dir, {"merge", "1", "2", "--format", "json"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const nlohmann::json j = Json(r.Out);
  EXPECT_EQ(j["sample"], "merge of AB1 (sample 1) and AB2 (sample 2)");
  EXPECT_EQ(j["overlap"].size(), 6u);
  EXPECT_LT(j["spread_pct"].get<double>(), 1.5);  // none beyond the archive's cut digits
  const std::vector<double> p = Known();
  double total = 0;
  for (double a : p) total += a;
  ASSERT_EQ(j["classes"].size(), 20u);
  double sum = 0;
  for (std::size_t i = 0; i < 20; ++i) {
    const double want = 100.0 * p[i] / total, got = j["classes"][i]["volume_pct"];
    // Each tube's percentages are cut to four characters (7.41): a few
    // hundredths of a per cent, through the scale factor and the renormalising.
    EXPECT_NEAR(got, want, 0.05) << i;
    EXPECT_NEAR(j["classes"][i]["lower_um"].get<double>(), state::TaBounds[i + 6], 1e-6);
    sum += got;
  }
  EXPECT_NEAR(sum, 100.0, 1e-9);

  // By sample identifier, the same pair; as CSV, a distribution stats and plot read.
  const tooltest::Ran by = Tool(dir, {"merge", "--by", "sample-id", "--format", "json"});
  ASSERT_EQ(by.Status, 0) << by.Err;
  EXPECT_EQ(Json(by.Out)["classes"], j["classes"]);
  ASSERT_EQ(Tool(dir, {"merge", "AB1", "AB2", "--format", "csv", "-o", "merged.csv"}).Status, 0);
  const std::string csv = dir.Read("merged.csv").value_or("");
  EXPECT_EQ(csv.substr(0, csv.find('\n') + 1), "sample,lower_um,upper_um,amount,from\r\n");
  const tooltest::Ran stats = Tool(dir, {"stats", "--format", "json", "merged.csv"});
  ASSERT_EQ(stats.Status, 0) << stats.Err;
  EXPECT_NEAR(Json(stats.Out)["statistics"]["range_from_um"].get<double>(), 0.63, 1e-9);
  EXPECT_EQ(Json(stats.Out)["statistics"]["range_to_um"], 64.0);
  const tooltest::Ran svg = Tool(dir, {"plot", "merged.csv"});
  ASSERT_EQ(svg.Status, 0) << svg.Err;
  EXPECT_NE(svg.Out.find("<title>merge of AB1 (sample 1) and AB2 (sample 2)</title>"),
            std::string::npos);
}

TEST(MergeTool, TheDemoCapturesOfBothTubes) {
  support::TempDir dir;
  const std::string demo = support::SourceDir() + "/demo/";
  const tooltest::Ran r =
      Tool(dir, {"merge", demo + "MSII_30.DAT", demo + "MSII.DAT", "--format", "json"});
  const nlohmann::json j = Json(r.Out);
  EXPECT_EQ(j["fine"]["tube_um"], 30);
  EXPECT_EQ(j["coarse"]["tube_um"], 200);
  ASSERT_EQ(j["classes"].size(), 20u);
  double sum = 0;
  for (const auto& c : j["classes"]) sum += c["volume_pct"].get<double>();
  EXPECT_NEAR(sum, 100.0, 1e-9);
  EXPECT_NEAR(j["classes"][0]["lower_um"].get<double>(), 0.63, 1e-9);
  EXPECT_NEAR(j["classes"][19]["upper_um"].get<double>(), 64.0, 1e-9);
  // The two demo records are not of one suspension: their class ratios tell.
  EXPECT_EQ(j["tubes_disagree"], true);
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("granulog: merge: warning: merge of MSII_30 and MSII: the class ratios"),
            std::string::npos)
      << r.Err;
}

TEST(MergeTool, TubesThatDisagreeAreWarnedOfAndStillMerged) {
  support::TempDir dir;
  WriteArchive(dir, {{"AB", "1", "C", 30.0f, 1}, {"AB", "2", "C", 200.0f, 1, 0, 18}});
  const tooltest::Ran r = Tool(dir, {"merge", "1", "2"});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Out.find("- TUBES DISAGREE"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("Merged: 0.63 to 64 um, 20 classes"), std::string::npos) << r.Out;
  EXPECT_NE(r.Err.find("more than 20 %: the tubes disagree"), std::string::npos) << r.Err;
  EXPECT_EQ(Tool(dir, {"merge", "1", "2"}, {"GRANULOG_MERGE_SPREAD=80"}).Status, 0);
}

TEST(MergeTool, Refusals) {
  support::TempDir dir;
  WriteArchive(
      dir, {{"AB", "1", "C", 30.0f, 1}, {"AB", "2", "C", 200.0f, 1}, {"AB", "3", "C", 200.0f, 2}});
  struct Case {
    std::vector<std::string> args, env;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {{"merge", "2", "3"},
       {},
       1,
       "both are of the 200 um tube: a merge needs one run of each tube"},
      {{"merge", "1", "2"},
       {"GRANULOG_MERGE_RANGE=2-10"},
       1,
       "no class that both tubes report lies inside both usable ranges (0.6 to 3 um and 4 to 20 "
       "um)"},
      {{"merge", "1"}, {}, 2, "give FINE and COARSE"},
      {{"merge", "1", "9"}, {}, 1, "granulog: .: no archived sample number 9"},
      {{"merge", "1", "2"}, {"GRANULOG_MERGE_RANGE=60-2"}, 1, "GRANULOG_MERGE_RANGE"},
  };
  for (const Case& c : cases) {
    const tooltest::Ran r = Tool(dir, c.args, c.env);
    EXPECT_EQ(r.Status, c.status) << r.Err;
    EXPECT_NE(r.Err.find(c.says), std::string::npos) << r.Err;
    EXPECT_EQ(r.Out, "");
  }
}

TEST(ReplicatesTool, GroupsByLabNumberPassAndFail) {
  support::TempDir dir;
  WriteArchive(dir, {{"AB", "5", "C5", 200.0f, 1},
                     {"AB", "5", "C5", 200.0f, 2},
                     {"AB", "5", "C5", 200.0f, 3},
                     {"AB", "6", "C6", 200.0f, 1},
                     {"AB", "6", "C6", 200.0f, 2, 1.0},
                     {"AB", "7", "C7", 200.0f, 1}});
  const tooltest::Ran r = Tool(dir, {"replicates"});
  EXPECT_EQ(r.Status, 1) << r.Err;
  EXPECT_NE(r.Out.find("Lab number AB5: 3 runs (samples 1, 2, 3) - PASS\n"), std::string::npos)
      << r.Out;
  EXPECT_NE(r.Out.find("Lab number AB6: 2 runs (samples 4, 5) - FAIL\n"), std::string::npos);
  EXPECT_NE(r.Out.find("1 lab number has a single run.\n"), std::string::npos);
  const tooltest::Ran one = Tool(dir, {"replicates", "AB5", "--format", "json"});
  EXPECT_EQ(one.Status, 0) << one.Err;
  const nlohmann::json j = Json(one.Out);
  EXPECT_EQ(j["verdict"], "pass");
  EXPECT_NEAR(j["measures"]["D50"]["cv_pct"].get<double>(), 0.0, 1e-9);
  EXPECT_EQ(j["measures"]["D50"]["limit_pct"], 3.0);
  const tooltest::Ran by_id = Tool(dir, {"replicates", "--by", "sample-id", "4", "5"});
  EXPECT_NE(by_id.Out.find("Sample identifier C6: 2 runs (samples 4, 5) - FAIL"), std::string::npos)
      << by_id.Out;
}

// Twelve runs of a reference material whose size drifts a little, the last
// one far.
std::vector<Saved> QcRuns(double last_shift) {
  const double shifts[] = {0, .02, -.02, .01, -.01, .02, -.02, 0, .01, -.01, 0};
  std::vector<Saved> runs;
  int day = 1;
  for (double s : shifts)
    runs.push_back({"LX", std::to_string(day), "LATEX", 200.0f, day, s}), ++day;
  runs.push_back({"LX", "12", "LATEX", 200.0f, 12, last_shift});
  runs.push_back({"AB", "1", "CORE", 200.0f, 5, 3.0});  // not a reference run
  return runs;
}

class QcTool : public ::testing::Test {
 protected:
  tooltest::Ran Qc(std::vector<std::string> args, const std::string& certified) {
    args.insert(args.begin(), "qc");
    return Tool(dir_, args, {"GRANULOG_REFERENCE=LATEX lab=LX* d50=" + certified + " runs=11"});
  }
  // The D50 of the first run, as qc measures it.
  double FirstD50() {
    const tooltest::Ran r = Qc({"--format", "json"}, "20");
    return Json(r.Out)["runs"][0]["measured_um"];
  }
  support::TempDir dir_;
};

TEST_F(QcTool, TheSeriesItsRulesAndTheLatestVerdict) {
  WriteArchive(dir_, QcRuns(0.6));
  const double d50 = FirstD50();
  std::ostringstream certified;
  certified.precision(17);
  certified << d50 / 1.045;  // the runs lie +4.5 % from it
  const tooltest::Ran r = Qc({}, certified.str());
  EXPECT_EQ(r.Status, 1) << r.Err;
  EXPECT_NE(r.Out.find("LATEX: certified D50 "), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find(", tolerance 4 %, 12 runs\n"), std::string::npos);
  EXPECT_NE(r.Out.find("Baseline: mean "), std::string::npos);
  EXPECT_NE(r.Out.find("(the first 11 runs)\n"), std::string::npos);
  EXPECT_NE(r.Out.find("Control rule 1-3s (rejection): run 12\n"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("; rejected by the control rules\n"), std::string::npos);
  EXPECT_EQ(r.Out.find("CORE"), std::string::npos);

  // Within the tolerance and the rules: all well.
  support::TempDir again;
  WriteArchive(again, QcRuns(0.0));
  const tooltest::Ran well =
      Tool(again, {"qc", "LATEX"},
           {"GRANULOG_REFERENCE=LATEX lab=LX* d50=" + Exact(d50 * 1.01) + " runs=11"});
  EXPECT_EQ(well.Status, 0) << well.Out << well.Err;
  EXPECT_NE(well.Out.find("-1.0 % from"), std::string::npos) << well.Out;
  EXPECT_NE(well.Out.find("- within 4 %\n"), std::string::npos) << well.Out;
}

TEST_F(QcTool, OutsideTheToleranceItNamesTheCorrection) {
  WriteArchive(dir_, QcRuns(0.0));
  const double d50 = FirstD50();
  const tooltest::Ran r = Qc({"--format", "json"}, Exact(d50 / 1.045));
  EXPECT_EQ(r.Status, 1);
  const nlohmann::json j = Json(r.Out);
  EXPECT_NEAR(j["latest"]["deviation_pct"].get<double>(),
              (j["runs"][11]["measured_um"].get<double>() / (d50 / 1.045) - 1) * 100, 1e-6);
  EXPECT_EQ(j["latest"]["within_tolerance"], false);
  EXPECT_NEAR(j["latest"]["kd_factor"].get<double>(),
              (d50 / 1.045) / j["runs"][11]["measured_um"].get<double>(), 1e-6);
  EXPECT_EQ(Qc({"NOSUCH"}, "20").Status, 1);
}

// The report judges its samples together: a reference material's run
// against its certified size, a lab number's runs against the replicate
// limits; the warnings stand in the sample's summary row and on its page.
TEST(ReportTool, QcAndReplicateWarningsInTheSummaryAndOnTheSamplesPage) {
  support::TempDir dir;
  WriteArchive(dir, {{"LX", "1", "LATEX", 200.0f, 1},
                     {"AB", "5", "C5", 200.0f, 1},
                     {"AB", "5", "C5", 200.0f, 2},
                     {"AB", "6", "C6", 200.0f, 1},
                     {"AB", "6", "C6", 200.0f, 2, 1.0},
                     {"AB", "7", "C7", 200.0f, 3}});
  // Every unshifted sample has the D50 that qc measures of the first.
  const double d50 =
      Json(Tool(dir, {"qc", "--format", "json"}, {"GRANULOG_REFERENCE=LATEX lab=LX* d50=20"})
               .Out)["runs"][0]["measured_um"];
  const tooltest::Ran r = Tool(dir, {"report", "-o", "out"},
                               {"GRANULOG_REFERENCE=LATEX lab=LX* d50=" + Exact(d50 / 1.045) +
                                "; CHECK sample=C7 d50=" + Exact(d50 * 1.01)});
  ASSERT_EQ(r.Status, 0) << r.Err;
  std::ifstream in(dir.File("out/report.html"));
  const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto row = [&](int k) {
    const std::size_t at = html.find("<tr><td><a href=\"#sample-" + std::to_string(k) + "\">");
    return at == std::string::npos ? std::string() : html.substr(at, html.find("</tr>", at) - at);
  };
  auto page = [&](int k) {
    const std::size_t at = html.find("<section class=\"sample\" id=\"sample-" + std::to_string(k));
    return at == std::string::npos ? std::string()
                                   : html.substr(at, html.find("</section>", at) - at);
  };
  const std::string failed = "replicates of lab number AB6 (samples 4, 5) fail: ";
  // Each warning begins a note of its own on the sample's page.
  struct Case {
    int sample;
    std::string note;
    std::vector<std::string> has, lacks;
  } cases[] = {
      {1,
       "QC LATEX: D50 ",
       {"um, +4.5 % from ", " um - OUTSIDE 4 %; Kd x 0.956938"},
       {"replicates"}},
      {2, "", {}, {"replicates", "QC"}},
      {3, "", {}, {"replicates", "QC"}},
      {4, failed, {"D50 CV ", " % over 3 %"}, {"QC"}},
      {5, failed, {}, {"QC"}},
      {6, "QC CHECK: D50 ", {"um, -1.0 % from ", " um - within 4 %"}, {"replicates"}},
  };
  for (const Case& c : cases) {
    const std::string summary = row(c.sample), own = page(c.sample);
    ASSERT_FALSE(summary.empty() || own.empty()) << c.sample;
    if (!c.note.empty()) {
      EXPECT_NE(own.find("<p class=\"note\">" + c.note), std::string::npos) << c.sample << own;
      EXPECT_NE(summary.find(c.note), std::string::npos) << c.sample << ": " << summary;
    }
    for (const std::string& text : c.has) {
      EXPECT_NE(summary.find(text), std::string::npos) << c.sample << ": " << summary;
      EXPECT_NE(own.find(text), std::string::npos) << c.sample << ": " << text;
    }
    for (const std::string& text : c.lacks) {
      EXPECT_EQ(summary.find(text), std::string::npos) << c.sample << ": " << summary;
      EXPECT_EQ(own.find(text), std::string::npos) << c.sample << ": " << text;
    }
  }
  const std::size_t conventions = html.find("id=\"conventions\"");
  ASSERT_NE(conventions, std::string::npos);
  for (const char* told : {"<li>QC: ", "<li>Replicates: ", "granulog replicates --by lab"})
    EXPECT_NE(html.find(told, conventions), std::string::npos) << told;

  // The same archive without reference materials: no QC word anywhere.
  const tooltest::Ran plain = Tool(dir, {"report", "-o", "plain"});
  ASSERT_EQ(plain.Status, 0) << plain.Err;
  std::ifstream again(dir.File("plain/report.html"));
  const std::string other((std::istreambuf_iterator<char>(again)),
                          std::istreambuf_iterator<char>());
  EXPECT_EQ(other.find("<p class=\"note\">QC"), std::string::npos);
  EXPECT_NE(other.find(failed), std::string::npos);
}

// Headless chromium on the control chart and on the merged distribution's page.
class SamplesInChromium : public ::testing::Test {
 protected:
  void SetUp() override {
    chromium_ = tooltest::FindOnPath("chromium");
    if (chromium_.empty()) GTEST_SKIP() << "chromium is not installed (Debian package chromium)";
    artefacts_ = fs::path(GRANULOG_TEST_ARTEFACTS) / "samples-together" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(artefacts_);
    fs::create_directories(artefacts_);
  }
  tooltest::Ran Chromium(std::vector<std::string> args) {
    std::vector<std::string> argv = {"/usr/bin/timeout",
                                     "120",
                                     chromium_,
                                     "--headless",
                                     "--no-sandbox",
                                     "--disable-gpu",
                                     "--user-data-dir=" + profile_.Path(),
                                     "--enable-logging=stderr",
                                     "--v=0"};
    argv.insert(argv.end(), args.begin(), args.end());
    return tooltest::RunProgram(argv);
  }
  static std::string Url(const fs::path& p) { return "file://" + fs::absolute(p).string(); }
  static bool ConsoleClean(const std::string& err) {
    return !std::regex_search(err, std::regex(":CONSOLE[:(]"));
  }
  void Screenshot(const fs::path& file, const std::string& png) {
    const tooltest::Ran shot = Chromium(
        {"--window-size=800,480", "--screenshot=" + (artefacts_ / png).string(), Url(file)});
    ASSERT_EQ(shot.Status, 0) << shot.Err;
    ASSERT_TRUE(fs::exists(artefacts_ / png));
    EXPECT_GT(fs::file_size(artefacts_ / png), 10000u);
  }
  std::string chromium_;
  fs::path artefacts_;
  support::TempDir profile_, dir_;
};

TEST_F(SamplesInChromium, TheControlChartIsLaidOutWithItsPointsColouredByRule) {
  WriteArchive(dir_, QcRuns(0.6));
  const fs::path svg = artefacts_ / "control-chart.svg";
  const tooltest::Ran qc =
      Tool(dir_, {"qc", "-o", svg.string()}, {"GRANULOG_REFERENCE=LATEX lab=LX* d50=16 runs=11"});
  ASSERT_TRUE(fs::exists(svg)) << qc.Err;
  const tooltest::Ran dom = Chromium({"--dump-dom", Url(svg)});
  ASSERT_EQ(dom.Status, 0) << dom.Err;
  EXPECT_TRUE(ConsoleClean(dom.Err)) << dom.Err;
  EXPECT_EQ(dom.Out.find("parsererror"), std::string::npos) << dom.Out;
  const std::regex point("<circle class=\"point ");
  EXPECT_EQ(std::distance(std::sregex_iterator(dom.Out.begin(), dom.Out.end(), point),
                          std::sregex_iterator()),
            12);
  EXPECT_NE(dom.Out.find("<circle class=\"point rejected\""), std::string::npos);
  for (const char* line : {"class=\"mean\"", "class=\"sd1\"", "class=\"sd2\"", "class=\"sd3\""})
    EXPECT_NE(dom.Out.find(line), std::string::npos) << line;
  // Laid out: the chart's box and every point with a size on the page.
  const std::string harness =
      "<!DOCTYPE html><html><body><img id=i src=\"control-chart.svg\">"
      "<object id=o data=\"control-chart.svg\" type=\"image/svg+xml\" width=760 height=440>"
      "</object><pre id=out>pending</pre><script>"
      "document.getElementById('o').onload=function(){var d=this.contentDocument;"
      "var pts=[].filter.call(d.querySelectorAll('circle'),function(c){var "
      "r=c.getBoundingClientRect();return r.width>0&&r.height>0;});"
      "var b=d.querySelector('svg').getBoundingClientRect();"
      "document.getElementById('out').textContent='svg '+Math.round(b.width)+'x'+"
      "Math.round(b.height)+' points '+pts.length;};</script></body></html>";
  { std::ofstream(artefacts_ / "harness.html") << harness; }
  const tooltest::Ran laid =
      Chromium({"--allow-file-access-from-files", "--virtual-time-budget=10000", "--dump-dom",
                Url(artefacts_ / "harness.html")});
  EXPECT_NE(laid.Out.find("<pre id=\"out\">svg 760x440 points 12</pre>"), std::string::npos)
      << laid.Out;
  Screenshot(svg, "control-chart.png");
}

TEST_F(SamplesInChromium, TheMergedDistributionsPage) {
  const std::string demo = support::SourceDir() + "/demo/";
  const fs::path csv = artefacts_ / "merged.csv";
  Tool(dir_,
       {"merge", demo + "MSII_30.DAT", demo + "MSII.DAT", "--format", "csv", "-o", csv.string()});
  ASSERT_TRUE(fs::exists(csv));
  ASSERT_EQ(Tool(dir_, {"plot", "--html", (artefacts_ / "pages").string(), csv.string()}).Status,
            0);
  const fs::path page = artefacts_ / "pages" / "merge_of_MSII_30_and_MSII.html";
  ASSERT_TRUE(fs::exists(page));
  const tooltest::Ran dom = Chromium({"--dump-dom", Url(page)});
  ASSERT_EQ(dom.Status, 0) << dom.Err;
  EXPECT_TRUE(ConsoleClean(dom.Err)) << dom.Err;
  EXPECT_NE(dom.Out.find("<h1>merge of MSII_30 and MSII</h1>"), std::string::npos) << dom.Out;
  const std::regex bar("<rect class=\"bar\"");
  EXPECT_EQ(std::distance(std::sregex_iterator(dom.Out.begin(), dom.Out.end(), bar),
                          std::sregex_iterator()),
            20);
  Screenshot(page, "merged.png");
}

}  // namespace
