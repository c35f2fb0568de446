// merge, replicates and qc through the built program, on archives written
// by the program's own writer and on the demo captures; the control chart
// and the merged distribution in headless chromium.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "archive/writer.h"
#include "full_record_captures.h"
#include "state/ta_classes.h"
#include "support/tmux_session.h"
#include "tool_run.h"

namespace {

namespace fs = std::filesystem;

// A smooth distribution on the TA II ladder from 0.63 to 64 um (TaBounds 6
// to 26), its peak moved by `shift` classes.
std::vector<double> Known(double shift = 0) {
  // Entry i belongs to the class that begins at TaBounds[i + 6]. The constant 1 keeps every class
  // above zero, and the bell adds up to 10 around i = 11 + shift: unshifted, entry 11 is 11 and
  // entry 0 is about 1.08. The sum is not 100, so users of the values normalise them first.
  std::vector<double> v;
  for (int i = 0; i < 20; ++i)
    v.push_back(1.0 + 10.0 * std::exp(-std::pow((i - 11 - shift) / 5.0, 2)));
  return v;
}

// One row of a test archive. The trailing defaults let a row stop after the day: such a sample is
// unshifted and untweaked, and two of them with the same tube hold the same percentages, which the
// replicate and QC tests rely on.
struct Saved {
  std::string lab, digits, id;
  float tube;
  // Goes into the date stamp as two-digit text, so 1 becomes "01"; runs of one lab number are told
  // apart by it.
  int day;
  double shift = 0;
  // The default -1 matches no class, since the class loop in WriteArchive starts at 6 or 14.
  int tweak_at = -1;  // a TaBounds index whose class the tube sees half again as much of
};

// An archive of the samples, each tube seeing its part of Known(shift).
void WriteArchive(const support::TempDir& dir, const std::vector<Saved>& samples) {
  // The header carries the number of samples, so it is made from the whole list before the first
  // entry is added.
  std::string index = archive::IndexHeader(static_cast<long long>(samples.size()), "");
  std::string records;
  for (const Saved& s : samples) {
    // Index entry and record are made from the same SampleInfo and appended in the same order. The
    // position in the list, counted from 1, is the archive number by which the tests name a
    // sample.
    state::SampleInfo info;
    info.Operator = "BENCH";
    info.SampleId = s.id;
    info.LabLetters = s.lab;
    info.LabDigits = s.digits;
    info.TubeDia = s.tube;
    const state::DateStamp stamp{
        "10", "00", "00", 3.0f, (s.day < 10 ? "0" : "") + std::to_string(s.day), "2001"};
    // The 30 um tube gets classes 6 to 19 and any other tube classes 14 to 25. Together they cover
    // the 20 classes of Known and share the six from 14 to 19, which is the overlap a merge scales
    // by. The exact float comparison holds because the rows give the tube as the literal 30.0f.
    const int first = s.tube == 30.0f ? 6 : 14, last = s.tube == 30.0f ? 20 : 26;
    const std::vector<double> p = Known(s.shift);
    // Each tube is normalised over its own classes only, so a shared class has a different
    // percentage in the two records although the distribution is one. The ratio between them is
    // the same in all six shared classes, apart from rounding, and merge has to find it.
    double total = 0;
    for (int i = first; i < last; ++i) total += p[static_cast<std::size_t>(i - 6)];
    state::ResultTable table{};
    for (int i = first; i < last; ++i) {
      double pct = 100.0 * p[static_cast<std::size_t>(i - 6)] / total;
      // Applied after the total is taken, so the other classes keep their percentages and only the
      // ratio of this one class between the tubes is put off by 1.5. The record then sums to more
      // than 100.
      if (i == s.tweak_at) pct *= 1.5;
      // Table slots are filled from 1: class 14 of the coarse tube goes to slot 1. Slot 0 and the
      // slots past the last class stay zero from the initialisation.
      table[static_cast<std::size_t>(i - first + 1)] = {
          state::TaBounds[static_cast<std::size_t>(i)], static_cast<float>(pct)};
    }
    index += archive::IndexEntry(info);
    records += archive::SampleRecord(info, stamp, table);
  }
  // Only the index and the records are written, no raw record. Samples made here therefore have no
  // channels, which the test of a merge without raw records depends on.
  dir.Write("CLTR.NDX", index);
  dir.Write("CLTR.DAT", records);
}

// The program in dir with only these settings.
tooltest::Ran Tool(const support::TempDir& dir, std::vector<std::string> args,
                   const std::vector<std::string>& env = {}) {
  // The run is cut off from the settings of the machine: XDG_CONFIG_HOME is removed, HOME is the
  // test's directory and the system configuration is a file the tests do not create. Otherwise a
  // developer's own limits or reference materials could change a verdict.
  std::vector<std::string> argv = {"/usr/bin/env", "-u", "XDG_CONFIG_HOME", "HOME=" + dir.Path(),
                                   "GRANULOG_TEST_SYSTEM_CONFIG=" + dir.File("no.conf")};
  // Settings come after the defaults and before the program, because env takes NAME=value words
  // only until the first other word, which it runs as the command. A setting that repeats a
  // default would win, as env applies them in order.
  argv.insert(argv.end(), env.begin(), env.end());
  argv.push_back(support::ProgramPath());
  argv.insert(argv.end(), args.begin(), args.end());
  // The working directory is the archive's directory, so the tests can give "merged.csv" or "1"
  // without a path.
  return tooltest::RunProgram(argv, dir.Path());
}

// Text that is not JSON throws, which gtest reports as a failure of the running test; an empty
// output after an error ends the same way.
nlohmann::json Json(const std::string& text) { return nlohmann::json::parse(text); }

// Seventeen significant digits bring a double back unchanged when the text is read again. Whole
// numbers below 1e17 come out without an exponent, so 200000 is written as "200000".
std::string Exact(double v) {
  std::ostringstream t;
  t.precision(17);
  t << v;
  return t.str();
}

// The two records are parts of one known distribution, each on its own scale, so the merge can be
// checked against the distribution itself and not against stored figures.
TEST(MergeTool, TwoArchivedTubesOfOneDistributionGiveItBackWithinTheCutDigits) {
  support::TempDir dir;
  WriteArchive(dir, {{"AB", "1", "CORE 1", 30.0f, 1}, {"AB", "2", "CORE 1", 200.0f, 1}});
  const tooltest::Ran r = Tool(dir, {"merge", "1", "2", "--format", "json"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const nlohmann::json j = Json(r.Out);
  EXPECT_EQ(j["sample"], "merge of AB1 (sample 1) and AB2 (sample 2)");
  // The shared classes 14 to 19 of the ladder.
  EXPECT_EQ(j["overlap"].size(), 6u);
  EXPECT_LT(j["spread_pct"].get<double>(), 1.5);  // none beyond the archive's cut digits
  // The expected result is the whole distribution normalised over its 20 classes, unlike the
  // records, which were normalised over 14 and 12 of them.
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
    // Merged class i starts at ladder index i + 6, the same offset that Known uses.
    EXPECT_NEAR(j["classes"][i]["lower_um"].get<double>(), state::TaBounds[i + 6], 1e-6);
    sum += got;
  }
  // Far tighter than the 0.05 allowed for one class: the rounding in the archive moves single
  // classes, but the merged percentages are brought to a sum of 100 afterwards.
  EXPECT_NEAR(sum, 100.0, 1e-9);

  // By sample identifier, the same pair; as CSV, a distribution stats and plot read.
  const tooltest::Ran by = Tool(dir, {"merge", "--by", "sample-id", "--format", "json"});
  // Both samples carry the identifier CORE 1, so the tool can find the pair without being given
  // any sample. The classes must then be equal to the last digit, as the same two records go in.
  ASSERT_EQ(by.Status, 0) << by.Err;
  EXPECT_EQ(Json(by.Out)["classes"], j["classes"]);
  ASSERT_EQ(Tool(dir, {"merge", "AB1", "AB2", "--format", "csv", "-o", "merged.csv"}).Status, 0);
  const std::string csv = dir.Read("merged.csv").value_or("");
  // The + 1 takes the line feed in, so the CR LF ending is checked too. Without any line feed the
  // substring is empty and the comparison fails.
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

// Real records in place of made ones. No distribution is known for them, so the checks are on what
// holds for any merge of these tubes: 20 classes, the outer edges 0.63 and 64 um, and a sum of
// 100.
TEST(MergeTool, TheDemoCapturesOfBothTubes) {
  support::TempDir dir;
  const std::string demo = support::SourceDir() + "/demo/";
  const tooltest::Ran r =
      Tool(dir, {"merge", demo + "MSII_30.DAT", demo + "MSII.DAT", "--format", "json"});
  // The exit status is left for later, since a merge whose tubes disagree writes its full result
  // and still ends with 1.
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
  // Index 18 lies in the shared classes 14 to 19, so the coarse tube has half again as much there
  // and that class's ratio leaves the others by far more than the 20 % limit. A tweak outside the
  // overlap would not be seen, as no second tube reports the class.
  WriteArchive(dir, {{"AB", "1", "C", 30.0f, 1}, {"AB", "2", "C", 200.0f, 1, 0, 18}});
  const tooltest::Ran r = Tool(dir, {"merge", "1", "2"});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Out.find("- TUBES DISAGREE"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("Merged: 0.63 to 64 um, 20 classes"), std::string::npos) << r.Out;
  EXPECT_NE(r.Err.find("more than 20 %: the tubes disagree"), std::string::npos) << r.Err;
  // With the limit raised to 80 the same pair passes, which shows that the disagreement alone
  // caused the exit status 1.
  EXPECT_EQ(Tool(dir, {"merge", "1", "2"}, {"GRANULOG_MERGE_SPREAD=80"}).Status, 0);
}

// A refusal leaves standard output empty, unlike a disagreement, which still prints the merge.
// Status 2 stands for a wrong command line and 1 for samples or settings that cannot be used.
TEST(MergeTool, Refusals) {
  support::TempDir dir;
  WriteArchive(
      dir, {{"AB", "1", "C", 30.0f, 1}, {"AB", "2", "C", 200.0f, 1}, {"AB", "3", "C", 200.0f, 2}});
  struct Case {
    std::vector<std::string> args, env;
    int status;
    const char* says;
  };
  // In the second case the range is a percentage of the tube: 2 to 10 % is 0.6 to 3 um for 30 um
  // and 4 to 20 um for 200 um, which do not meet. In the last one the range runs backwards, and
  // the message has to name the setting.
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

// The demo captures of both tubes, saved with one sample identifier and
// their raw records kept, as the bench leaves them.
void SaveDemoPair(const support::TempDir& dir) {
  // The order of the two calls gives the archive numbers: the fine tube becomes sample 1 and the
  // coarse one sample 2. The shared identifier CORE 9 makes them a pair for --by sample-id.
  fullrecordtest::KeepInStore(dir.Path(), fullrecordtest::SourceFile("demo/MSII_30.DAT"), "AB1",
                              30.0f, "CORE 9");
  fullrecordtest::KeepInStore(dir.Path(), fullrecordtest::SourceFile("demo/MSII.DAT"), "AB2",
                              200.0f, "CORE 9");
}

// Archived classes alone give a merge on the 20 classes; with the raw records kept, the same call
// also joins the two records channel by channel, and both results stand in one JSON object.
TEST(MergeTool, APairWithRawRecordsIsMergedOnChannelsToo) {
  support::TempDir dir;
  SaveDemoPair(dir);
  const tooltest::Ran r = Tool(dir, {"merge", "1", "2", "--format", "json"});
  EXPECT_EQ(r.Status, 1) << r.Err;  // the demo tubes disagree
  const nlohmann::json j = Json(r.Out);
  // An assertion, because channels is null when there is no such merge and the lookups below would
  // then throw.
  ASSERT_TRUE(j["channels"].is_object()) << r.Out;
  const nlohmann::json& c = j["channels"];
  const nlohmann::json& rows = c["rows"];
  ASSERT_GT(rows.size(), 300u);
  // The channels follow each other without a gap; the fine tube's end and
  // the coarse tube's begin at the overlap's middle, 8 um.
  double sum = c["finer_pct"].get<double>() + c["coarser_pct"].get<double>(), middle = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The sum starts from the shares finer and coarser than the listed channels, so the rows alone
    // may come to less than 100.
    sum += rows[i]["volume_pct"].get<double>();
    if (i == 0) continue;
    // Exact equality is meant: two neighbouring channels have to name the very same edge, or a
    // reader of the rows would find a gap or an overlap.
    EXPECT_EQ(rows[i]["lower_um"], rows[i - 1]["upper_um"]) << i;
    // Takes the lower edge of the row where the source changes. It stays 0 if the source never
    // changes, which the comparison with 8 would show.
    if (rows[i]["from"] != rows[i - 1]["from"]) middle = rows[i]["lower_um"];
  }
  EXPECT_NEAR(sum, 100.0, 1e-9);
  EXPECT_EQ(middle, 8.0);
  EXPECT_EQ(rows.front()["from"], "fine");
  EXPECT_EQ(rows.back()["from"], "coarse");
  // The factor takes the fine tube to the scale of the coarse one: the fine share of the overlap
  // times the factor gives the coarse share. It is worked out here from the two reported shares,
  // so the three figures must fit together.
  EXPECT_NEAR(c["scale_factor"].get<double>(),
              c["coarse_overlap_pct"].get<double>() / c["fine_overlap_pct"].get<double>(), 1e-12);
  EXPECT_TRUE(c["statistics"].contains("d50_um")) << c["statistics"];
  // A concentration appears only when the analysed volumes are given, as the test of the
  // concentration ratio does.
  EXPECT_FALSE(j.contains("concentration"));

  // The same pair by its sample identifier; as text, one line more.
  const tooltest::Ran by = Tool(dir, {"merge", "--by", "sample-id", "--format", "json"});
  EXPECT_EQ(Json(by.Out)["channels"], c);
  const tooltest::Ran text = Tool(dir, {"merge", "AB1", "AB2"});
  // The text output has to state the same number of channels as the JSON has rows.
  EXPECT_NE(text.Out.find("\nMerged on channels: 0.0729 to 119 um, " + std::to_string(rows.size()) +
                          " channels of the two records"),
            std::string::npos)
      << text.Out;

  // On channels as a distribution file that stats reads.
  ASSERT_EQ(Tool(dir, {"merge", "1", "2", "--format", "csv", "--channels", "-o", "ch.csv"}).Status,
            1);
  // The header is the same as that of a merge on classes, so readers of the file need not know
  // which of the two it holds.
  const std::string csv = dir.Read("ch.csv").value_or("");
  EXPECT_EQ(csv.substr(0, csv.find('\n') + 1), "sample,lower_um,upper_um,amount,from\r\n");
  const tooltest::Ran stats = Tool(dir, {"stats", "--format", "json", "ch.csv"});
  ASSERT_EQ(stats.Status, 0) << stats.Err;
  const nlohmann::json st = Json(stats.Out)["statistics"];
  // Equal, not near: the amounts written to the CSV must keep enough digits for stats to arrive at
  // the same D50 as merge did.
  EXPECT_EQ(st["d50_um"], c["statistics"]["d50_um"]);
}

// Raw records are optional for a plain merge, which succeeds and gives the reason in
// channels_not_merged. They are needed for --channels and for the volumes, and asking for those
// ends with status 1.
TEST(MergeTool, WithoutRawRecordsThereIsNoMergeOnChannels) {
  support::TempDir dir;
  WriteArchive(dir, {{"AB", "1", "C", 30.0f, 1}, {"AB", "2", "C", 200.0f, 1}});
  const tooltest::Ran r = Tool(dir, {"merge", "1", "2", "--format", "json"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_TRUE(Json(r.Out)["channels"].is_null());
  EXPECT_EQ(Json(r.Out)["channels_not_merged"], "AB1 (sample 1): no raw record of it is kept");
  // Asked for, they are missed: said, nothing written, exit status 1.
  const tooltest::Ran csv =
      Tool(dir, {"merge", "1", "2", "--format", "csv", "--channels", "-o", "ch.csv"});
  EXPECT_EQ(csv.Status, 1);
  EXPECT_NE(csv.Err.find("granulog: merge: merge of AB1 (sample 1) and AB2 (sample 2): not merged "
                         "on channels: AB1 (sample 1): no raw record of it is kept"),
            std::string::npos)
      << csv.Err;
  // With -o, an output that cannot be made must not leave an empty or partial file behind.
  EXPECT_FALSE(dir.Read("ch.csv").has_value());
  // The concentration ratio is refused for the same cause as the channels.
  const tooltest::Ran ratio =
      Tool(dir, {"merge", "1", "2", "--fine-volume-ml", "0.05", "--coarse-volume-ml", "2"});
  EXPECT_EQ(ratio.Status, 1);
  EXPECT_NE(ratio.Err.find(": no concentration ratio: AB1 (sample 1): no raw record of it is kept"),
            std::string::npos)
      << ratio.Err;
}

// The channels of a capture as the channels tool gives them.
nlohmann::json ChannelsOf(const support::TempDir& dir, const std::string& file, const char* tube) {
  // The check is an EXPECT because gtest's ASSERT macros work only in functions that return void.
  // If the tool failed without output, parsing the empty text throws and ends the test.
  const tooltest::Ran r = Tool(dir, {"channels", file, "--tube", tube, "--format", "json"});
  EXPECT_EQ(r.Status, 0) << r.Err;
  return Json(r.Out)["rows"];
}

// The first channel that lies wholly between the two sizes.
nlohmann::json ChannelBetween(const nlohmann::json& rows, double from, double to) {
  // Both edges must lie inside the limits, so a channel that straddles one of them is passed over.
  for (const nlohmann::json& row : rows)
    if (row["lower_um"].get<double>() >= from && row["upper_um"].get<double>() <= to) return row;
  // With no such channel the failure is recorded and a null value returned; looking up a field in
  // it throws, so a caller gets no further.
  ADD_FAILURE() << "no channel from " << from << " to " << to;
  return {};
}

// Two captures are made whose true concentrations are equal, so the ratio has a known answer of 1.
// The channels tool is asked first which channel of each tube lies at the wanted size, and the
// counts are then put there.
TEST(MergeTool, TheConcentrationRatioOfTwoRunsOfOneSuspension) {
  support::TempDir dir;
  // The margins of each tube's record, from its settings.
  dir.Write("MS_LABEL.DAT", fullrecordtest::SourceFile("demo/MS_LABEL.DAT"));
  // The unchanged demo records serve only to learn each tube's channel limits. The captures F.DAT
  // and C.DAT made from them below are the ones merged.
  dir.Write("F0.DAT", fullrecordtest::SourceFile("demo/MSII_30.DAT"));
  dir.Write("C0.DAT", fullrecordtest::SourceFile("demo/MSII.DAT"));
  // 10.3 to 12.4 um is inside the overlap of the two tubes, so the whole volume of each run counts
  // towards the ratio.
  const nlohmann::json f = ChannelBetween(ChannelsOf(dir, "F0.DAT", "30"), 10.3, 12.4);
  const nlohmann::json c = ChannelBetween(ChannelsOf(dir, "C0.DAT", "200"), 10.3, 12.4);
  // One suspension: 200000 particles of about 11 um in the fine tube's
  // 0.05 mL; in the coarse tube's 2 mL forty times the volume, at its own
  // channel's mid-diameter.
  // (the mid-diameters are single-precision figures, written as their shortest text)
  const double df = f["mid_um"].get<float>(), dc = c["mid_um"].get<float>();
  // The coarse run analyses 2 mL against 0.05 mL, forty times as much, and so has to hold forty
  // times the particle volume. The cube corrects for the different mid-diameters of the two
  // channels; were they equal, 200000 particles would become 8000000. A count must be whole, hence
  // the rounding.
  const double nf = 200000, nc = std::round(nf * 40.0 * std::pow(df / dc, 3));
  dir.Write("F.DAT", fullrecordtest::Capture({{78 + f["channel"].get<int>(), Exact(nf)}}, true,
                                             "demo/MSII_30.DAT"));
  dir.Write("C.DAT", fullrecordtest::Capture({{78 + c["channel"].get<int>(), Exact(nc)}}, true,
                                             "demo/MSII.DAT"));
  const std::vector<std::string> merge = {
      "merge", "F.DAT", "C.DAT", "--fine-volume-ml", "0.05", "--coarse-volume-ml", "2"};
  // ppm = N x pi/6 d^3 x 1e-12 mL / V x 1e6, each run wholly in the overlap
  const double ppm_f = nf * M_PI / 6 * df * df * df / 0.05 * 1e-6;
  // With d = 11 um, one particle is about 697 cubic um. Then 8000000 of them in 2 mL give about
  // 2788 ppm, and so do 200000 in 0.05 mL. The factor 1e-6 is 1e-12 mL per cubic um times 1e6 for
  // ppm.
  const double ppm_c = nc * M_PI / 6 * dc * dc * dc / 2.0 * 1e-6;
  std::vector<std::string> json = merge;
  json.insert(json.end(), {"--format", "json"});
  const tooltest::Ran r = Tool(dir, json);
  ASSERT_EQ(r.Status, 0) << r.Err;
  const nlohmann::json k = Json(r.Out)["concentration"];
  EXPECT_NEAR(k["fine"]["overlap_volume_ppm"].get<double>(), ppm_f, 1e-9 * ppm_f);
  EXPECT_NEAR(k["coarse"]["overlap_volume_ppm"].get<double>(), ppm_c, 1e-9 * ppm_c);
  EXPECT_NEAR(k["ratio"].get<double>(), ppm_c / ppm_f, 1e-9);
  // Rounding the count shifts the ratio by at most half a particle in about eight million, far
  // less than the tolerance.
  EXPECT_NEAR(k["ratio"].get<double>(), 1.0, 1e-5);  // but for the count's whole number
  // No dilution was given for the coarse run, so it counts as undiluted.
  EXPECT_EQ(k["coarse"]["dilution"], 1.0);

  // Twice the coarse run's dilution: twice the ratio, said in text and CSV.
  std::vector<std::string> diluted = merge;
  // A dilution of 2 means the original suspension held twice what was measured. Only the coarse
  // side is multiplied, so the ratio goes from 1 to 2.
  diluted.insert(diluted.end(), {"--coarse-dilution", "2"});
  const tooltest::Ran text = Tool(dir, diluted);
  EXPECT_NE(text.Out.find("; ratio (coarse / fine) 2.0000, 1 when both tubes' volumes and "
                          "dilutions are right\n"),
            std::string::npos)
      << text.Out;
  diluted.insert(diluted.end(), {"--format", "csv"});
  const tooltest::Ran csv = Tool(dir, diluted);
  ASSERT_EQ(csv.Status, 0) << csv.Err;
  EXPECT_EQ(csv.Out.substr(0, csv.Out.find('\n') + 1),
            "sample,lower_um,upper_um,amount,from,concentration_ratio\r\n");
  // Skips the header and keeps everything from the first data row on.
  const std::string first = csv.Out.substr(csv.Out.find('\n') + 1);
  // The last comma before the first carriage return opens the last column, concentration_ratio.
  // The substring runs on into the next rows, which does no harm because std::stod stops at the
  // carriage return.
  const std::string cell = first.substr(first.rfind(',', first.find('\r')) + 1);
  EXPECT_NEAR(std::stod(cell), 2 * ppm_c / ppm_f, 1e-9);
}

// The two captures are the ones merged in the demo test, so the options are the only thing that
// can be wrong here. Each case must end with the status of a wrong command line, 2, and not with
// the 1 that these tubes give for disagreeing.
TEST(MergeTool, VolumeAndChannelUsage) {
  support::TempDir dir;
  const std::string demo = support::SourceDir() + "/demo/";
  const std::vector<std::string> pair = {"merge", demo + "MSII_30.DAT", demo + "MSII.DAT"};
  struct Case {
    std::vector<std::string> more;
    const char* says;
  };
  // The cases in order: one volume without the other, a dilution without its volume, a volume of
  // zero, a dilution below 1, and --channels without the CSV format.
  const Case cases[] = {
      {{"--fine-volume-ml", "0.05"}, "needs both --fine-volume-ml and --coarse-volume-ml"},
      {{"--coarse-dilution", "2"}, "--coarse-dilution needs --coarse-volume-ml"},
      {{"--fine-volume-ml", "0", "--coarse-volume-ml", "1"},
       "--fine-volume-ml: the analysed volume must be a positive number of mL"},
      {{"--fine-volume-ml", "1", "--fine-dilution", "0.5", "--coarse-volume-ml", "1"},
       "--fine-volume-ml: the dilution is the factor"},
      {{"--channels"}, "--channels goes with --format csv"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = pair;
    args.insert(args.end(), c.more.begin(), c.more.end());
    const tooltest::Ran r = Tool(dir, args);
    EXPECT_EQ(r.Status, 2) << c.says;
    EXPECT_NE(r.Err.find(c.says), std::string::npos) << r.Err;
  }
}

// A merged sample, as merge writes it, given to export and report beside
// the archive's samples.
class MergedSampleTools : public ::testing::Test {
 protected:
  // Every test of the fixture starts from a fresh archive of two samples and their merge in
  // merged.csv. A failed assertion here keeps gtest from running the test body, so the tests can
  // take the file as given.
  void SetUp() override {
    WriteArchive(dir_, {{"AB", "1", "CORE 1", 30.0f, 1}, {"AB", "2", "CORE 1", 200.0f, 1}});
    ASSERT_EQ(Tool(dir_, {"merge", "1", "2", "--format", "csv", "-o", "merged.csv"}).Status, 0);
    const tooltest::Ran stats = Tool(dir_, {"stats", "--format", "json", "merged.csv"});
    ASSERT_EQ(stats.Status, 0) << stats.Err;
    // The statistics that stats finds in the merged file are the yardstick: export, workbook and
    // database all have to show these figures.
    stats_ = Json(stats.Out)["statistics"];
  }
  // Put together by merge from the lab numbers and archive numbers of the two rows in SetUp; a
  // change to those rows has to be followed here.
  static constexpr const char* kName = "merge of AB1 (sample 1) and AB2 (sample 2)";
  // The archive and the merged sample into the database `db`; the archive's
  // samples said as added and known.
  void ExportWithMerge(const std::string& db, const char* samples_said) {
    // An assertion that fails here leaves only this helper, so its callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    const tooltest::Ran r =
        Tool(dir_, {"export", "--format", "sqlite", "-o", db, "--merged", "merged.csv"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    // Compared as a whole: first the line about archived samples, then the one about merged
    // samples, and no warning besides.
    EXPECT_EQ(r.Err, "granulog: " + db + ": " + samples_said + "\ngranulog: " + db +
                         ": 1 merged sample added, 0 already there\n");
  }
  support::TempDir dir_;
  nlohmann::json stats_;  // as stats reads the merged file
};

TEST_F(MergedSampleTools, ExportWritesItAfterTheArchivesSamples) {
  const tooltest::Ran r = Tool(dir_, {"export", "--format", "json", "--merged", "merged.csv"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  std::vector<nlohmann::json> lines;
  std::istringstream in(r.Out);
  for (std::string line; std::getline(in, line);) lines.push_back(Json(line));
  // One line for each of the two archived samples, then the merged one.
  ASSERT_EQ(lines.size(), 3u);
  const nlohmann::json& m = lines[2];
  EXPECT_EQ(m["kind"], "merge");
  EXPECT_EQ(m["lab_number"], kName);
  EXPECT_EQ(m["folder"], "merged.csv");
  // A merge has neither an archive number nor one tube, so both fields are there with null in them
  // and are not left out.
  EXPECT_TRUE(m["archive_number"].is_null());
  EXPECT_TRUE(m["tube_um"].is_null());
  ASSERT_EQ(m["classes"].size(), 20u);
  EXPECT_EQ(m["classes"][0]["lower_um_text"], "0.63");
  EXPECT_EQ(m["classes"][19]["lower_um_text"], "50.8");
  EXPECT_EQ(m["statistics"], stats_);
  // Every field an archived sample's line has, in the same order.
  std::vector<std::string> keys, archived;
  for (const auto& [k, v] : m.items()) keys.push_back(k);
  for (const auto& [k, v] : lines[0].items()) archived.push_back(k);
  // "kind" is the one field a merged line has beyond those of an archived line. It is taken out
  // before the two lists are compared.
  keys.erase(std::find(keys.begin(), keys.end(), "kind"));
  EXPECT_EQ(keys, archived);

  // The long form: one row per class, named by its lab number column.
  const tooltest::Ran lng =
      Tool(dir_, {"export", "--format", "csv", "--long", "--merged", "merged.csv"});
  ASSERT_EQ(lng.Status, 0) << lng.Err;
  // The start shared by all rows of the merged sample: its file in the folder column, an empty
  // archive number, its name, then the columns that hold nothing for a merge. Another column in
  // the export before the classes changes this text.
  const std::string prefix = std::string("merged.csv,,") + kName + ",,,,,,,,,";
  std::vector<std::string> rows;
  std::istringstream csv(lng.Out);
  for (std::string line; std::getline(csv, line);)
    if (line.starts_with(prefix)) rows.push_back(line.substr(prefix.size()));
  ASSERT_EQ(rows.size(), 20u) << lng.Out;
  // A row goes on with row number, empty class and lower edge. The search for the next comma
  // starts past "1,,", three characters, so the piece ends after 0.63. For row 20 it starts at 4,
  // as "20,," is one longer.
  EXPECT_EQ(rows[0].substr(0, rows[0].find(',', 3)), "1,,0.63");
  EXPECT_EQ(rows[19].substr(0, rows[19].find(',', 4)), "20,,50.8");

  // Read back from either export, the merged sample is named once and the
  // archived ones are read.
  dir_.Write("export.jsonl", r.Out);
  dir_.Write("export.csv", lng.Out);
  for (const char* file : {"export.jsonl", "export.csv"}) {
    const tooltest::Ran back = Tool(dir_, {"stats", "--format", "csv", file});
    // The merged sample is refused while the archived ones are still read, so there is output
    // together with status 1.
    EXPECT_EQ(back.Status, 1) << file;
    const std::string said = std::string(kName) +
                             ": a merged sample is not read back from an export: give the file "
                             "that granulog merge wrote\n";
    EXPECT_NE(back.Err.find(said), std::string::npos) << back.Err;
    // The first and the last place of the message are the same, so it is said once, although the
    // long CSV has 20 rows of that sample.
    EXPECT_EQ(back.Err.find(said), back.Err.rfind(said)) << back.Err;
    EXPECT_NE(back.Out.find("AB1 (sample 1)"), std::string::npos) << file;
    EXPECT_NE(back.Out.find("AB2 (sample 2)"), std::string::npos) << file;
  }
}

TEST_F(MergedSampleTools, TheWorkbookReadByOpenpyxlHoldsIt) {
  const std::string python = "/usr/bin/python3";
  // Tried in a process of its own, so that a missing module skips the test and does not fail it.
  if (tooltest::RunProgram({python, "-c", "import openpyxl"}).Status != 0)
    GTEST_SKIP() << "openpyxl is not installed (Debian package python3-openpyxl)";
  ASSERT_EQ(
      Tool(dir_, {"export", "--format", "xlsx", "-o", "m.xlsx", "--merged", "merged.csv"}).Status,
      0);
  // The report writes a workbook too. Both files go through the same script, and the checks below
  // hold for either.
  ASSERT_EQ(Tool(dir_, {"report", "-o", "rep", "--merged", "merged.csv"}).Status, 0);
  // Each sheet's merged rows: the samples and statistics sheets one, with its
  // D50; the classes sheet one per class, with their lower edges.
  const std::string script = R"(
import json, sys, openpyxl
out = {}
for name in sys.argv[1:]:
    book = openpyxl.load_workbook(name)
    sheets = {}
    for ws in book.worksheets:
        rows = list(ws.iter_rows(values_only=True))
        head = rows[0]
        mine = [dict(zip(head, r)) for r in rows[1:] if r[head.index('lab_number')].startswith('merge of ')]
        sheets[ws.title] = {'rows': len(rows) - 1, 'merged': mine}
    out[name] = sheets
print(json.dumps(out, default=str))
)";
  // The script prints one JSON object with a key for each workbook, the full path it was given,
  // and below it a key for each sheet.
  const tooltest::Ran read = tooltest::RunProgram(
      {python, "-c", script, dir_.File("m.xlsx"), dir_.File("rep/report.xlsx")});
  ASSERT_EQ(read.Status, 0) << read.Err;
  const nlohmann::json books = Json(read.Out);
  for (const auto& [file, sheets] : books.items()) {
    // Names the workbook in a failure message, as the same checks run for both.
    SCOPED_TRACE(file);
    // Two archived samples and the merged one. The script has already left the heading row out of
    // the count.
    EXPECT_EQ(sheets["samples"]["rows"], 3);
    ASSERT_EQ(sheets["samples"]["merged"].size(), 1u);
    const nlohmann::json& row = sheets["samples"]["merged"][0];
    EXPECT_EQ(row["lab_number"], kName);
    EXPECT_EQ(row["folder"], "merged.csv");
    EXPECT_TRUE(row["archive_number"].is_null());
    EXPECT_EQ(row["d50_um"], stats_["d50_um"]);
    ASSERT_EQ(sheets["statistics"]["merged"].size(), 1u);
    EXPECT_EQ(sheets["statistics"]["merged"][0]["d90_um"], stats_["d90_um"]);
    const nlohmann::json& classes = sheets["classes"]["merged"];
    ASSERT_EQ(classes.size(), 20u);
    EXPECT_EQ(classes[0]["lower_um"], 0.63);
    EXPECT_EQ(classes[19]["lower_um"], 50.8);
    // Class numbers belong to one tube. A merged class lies on the ladder of both, so its cell
    // stays empty.
    EXPECT_TRUE(classes[0]["class"].is_null());
  }
}

TEST_F(MergedSampleTools, ExportRefusals) {
  // A valid distribution file, but without a sample column that names a merge, so --merged has to
  // refuse it.
  dir_.Write("classes.csv", "lower_um,upper_um,amount\r\n4,8,50\r\n8,16,50\r\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  // Status 2 is for options that do not go together, found from the command line alone; status 1
  // is for a file that cannot be used. In the last two cases the good merged.csv comes first, and
  // the second file still refuses the whole export.
  const Case cases[] = {
      {{"--format", "csv"},
       2,
       "--merged does not fit the wide CSV, which has columns for 16 classes (a merge of two "
       "tubes has up to 20): use --long, or --format json, sqlite or xlsx\n"},
      {{"--format", "lims", "-o", "drop"},
       2,
       "--merged does not go with --format lims, whose files are of archived samples, each named "
       "by its lab and archive number: use --format csv --long, json, sqlite or xlsx\n"},
      {{"--format", "json", "--blank", "auto"}, 2, "--merged does not go with --blank"},
      {{"--format", "sqlite", "-o", "a.db", "--blank", "auto"},
       2,
       "--merged does not go with --blank"},
      {{"--format", "json", "--merged", "classes.csv"},
       1,
       "granulog: classes.csv: not a merged sample: its sample column does not name a merge"},
      {{"--format", "json", "--merged", "none.csv"}, 1, "granulog: none.csv: "},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"export", "--merged", "merged.csv"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const tooltest::Ran r = Tool(dir_, args);
    EXPECT_EQ(r.Status, c.status) << c.says;
    EXPECT_NE(r.Err.find(c.says), std::string::npos) << r.Err;
    EXPECT_EQ(r.Out, "");
  }
  // The refused SQLite export must not have created its database.
  EXPECT_FALSE(dir_.Read("a.db").has_value());
}

// The database read back with the sqlite3 command-line tool.
tooltest::Ran Sql(const support::TempDir& dir, const std::string& db, const std::string& sql) {
  // Run in the test's directory, so that readfile in a query finds merged.csv. With -bail the
  // first failing statement ends the run and is not passed over. Columns come out separated by a
  // bar, rows by line feeds.
  return tooltest::RunProgram({"/usr/bin/sqlite3", "-batch", "-bail", db, sql}, dir.Path());
}

// Merged samples are kept apart from the archived ones, so the samples table still counts 2 after
// the export, and the file's whole content is stored beside its name.
TEST_F(MergedSampleTools, TheDatabaseKeepsItInTablesOfItsOwn) {
  ASSERT_NO_FATAL_FAILURE(ExportWithMerge("lab.db", "2 samples added, 0 already there"));
  EXPECT_EQ(Sql(dir_, "lab.db",
                "SELECT file, name, fine, coarse, content = readfile('merged.csv') FROM "
                "merged_samples; SELECT count(*) FROM samples; PRAGMA user_version")
                .Out,
            std::string("merged.csv|") + kName + "|AB1 (sample 1)|AB2 (sample 2)|1\n2\n3\n");
  // Its classes on the ladder of both tubes, no one tube's class number,
  // each percentage's text reading back as its number; together 100 within
  // the digits kept.
  EXPECT_EQ(Sql(dir_, "lab.db",
                "SELECT count(*), min(row), max(row), sum(class IS NULL), sum(recovered = 0), "
                "sum(CAST(volume_pct_text AS REAL) = volume_pct), sum(lower_um_text = "
                "CAST(lower_um AS TEXT) OR lower_um_text || '.0' = CAST(lower_um AS TEXT)) "
                "FROM merged_classes")
                .Out,
            "20|1|20|20|20|20|20\n");
  // The first and the last class by row number, which runs from 1 in the order of size.
  EXPECT_EQ(Sql(dir_, "lab.db",
                "SELECT lower_um_text FROM merged_classes WHERE row IN (1, 20) ORDER BY row")
                .Out,
            "0.63\n50.8\n");
  const tooltest::Ran sum = Sql(dir_, "lab.db", "SELECT sum(volume_pct) FROM merged_classes");
  ASSERT_EQ(sum.Status, 0) << sum.Err;
  EXPECT_NEAR(std::stod(sum.Out), 100.0, 1e-9);
  // Its statistics those that stats reads from the merged file.
  for (const char* name : {"d50_um", "d10_um", "d90_um", "fw_sorting_phi"}) {
    // Seventeen digits, because the tool's usual output of a real number has fewer and the
    // comparison below allows next to no difference.
    const tooltest::Ran v = Sql(dir_, "lab.db",
                                std::string("SELECT printf('%.17g', value) FROM merged_statistics "
                                            "WHERE name = '") +
                                    name + "'");
    ASSERT_EQ(v.Status, 0) << v.Err;
    EXPECT_DOUBLE_EQ(std::stod(v.Out), stats_[name].get<double>()) << name;
  }
  // A merged sample gets as many statistics as an archived one. The basis is a word, so it is read
  // from the term column and not from value.
  EXPECT_EQ(Sql(dir_, "lab.db",
                "SELECT (SELECT count(*) FROM merged_statistics) = (SELECT count(*) FROM "
                "statistics WHERE sample = 1), (SELECT term FROM merged_statistics WHERE name = "
                "'basis')")
                .Out,
            "1|volume\n");

  // Again, and a copy of the file under another name: known by its content,
  // nothing added.
  ASSERT_TRUE(fs::copy_file(dir_.File("merged.csv"), dir_.File("copy.csv")));
  // Both files have the content already stored, so each is counted as there. The file name plays
  // no part in recognising them.
  const tooltest::Ran again = Tool(dir_, {"export", "--format", "sqlite", "-o", "lab.db",
                                          "--merged", "merged.csv", "--merged", "copy.csv"});
  ASSERT_EQ(again.Status, 0) << again.Err;
  EXPECT_NE(again.Err.find("granulog: lab.db: 0 merged samples added, 2 already there\n"),
            std::string::npos)
      << again.Err;
  // The name first stored stays, and neither classes nor statistics are doubled.
  EXPECT_EQ(Sql(dir_, "lab.db",
                "SELECT count(*), group_concat(file) FROM merged_samples; SELECT count(*) FROM "
                "merged_classes; SELECT (SELECT count(*) FROM merged_statistics) = (SELECT "
                "count(*) FROM statistics WHERE sample = 1)")
                .Out,
            "1|merged.csv\n20\n1\n");

  // A file of another content is a merged sample of its own.
  std::string other = dir_.Read("merged.csv").value_or("");
  // If the file could not be read, the copy below would hold only a line feed and the test would
  // no longer be about a merged sample.
  ASSERT_FALSE(other.empty());
  // One more line feed leaves the classes as they were but changes the content, and that is enough
  // to make it a new entry.
  dir_.Write("other.csv", other + "\n");
  const tooltest::Ran third =
      Tool(dir_, {"export", "--format", "sqlite", "-o", "lab.db", "--merged", "other.csv"});
  ASSERT_EQ(third.Status, 0) << third.Err;
  EXPECT_EQ(Sql(dir_, "lab.db", "SELECT group_concat(file) FROM merged_samples").Out,
            "merged.csv,other.csv\n");
}

// A database an earlier version made (the three tables of the archive's
// samples, user_version 2) gains the merged samples' tables on the next
// export, and every row it held stays as it was.
TEST_F(MergedSampleTools, AnOldDatabaseGainsTheTablesAndKeepsItsRows) {
  ASSERT_EQ(Tool(dir_, {"export", "--format", "sqlite", "-o", "old.db"}).Status, 0);
  // The older layout is imitated by taking the merged tables away from a new database and setting
  // its version back to 2.
  ASSERT_EQ(Sql(dir_, "old.db",
                "DROP TABLE merged_statistics; DROP TABLE merged_classes; DROP TABLE "
                "merged_samples; PRAGMA user_version = 2; VACUUM")
                .Status,
            0);
  // The dump gives table definitions and rows as SQL text, so equal text before and after means
  // that nothing in the three tables was changed.
  const std::string dump = ".dump samples classes statistics";
  const tooltest::Ran before = Sql(dir_, "old.db", dump);
  ASSERT_EQ(before.Status, 0) << before.Err;
  // Two empty dumps would be equal as well, so there must be rows to compare.
  ASSERT_NE(before.Out.find("INSERT INTO classes"), std::string::npos) << before.Out;
  EXPECT_EQ(Sql(dir_, "old.db", "SELECT count(*) FROM sqlite_master WHERE name LIKE 'merged%'").Out,
            "0\n");

  // The archived samples are recognised as already stored, although the database has just been
  // given new tables.
  ASSERT_NO_FATAL_FAILURE(ExportWithMerge("old.db", "0 samples added, 2 already there"));
  EXPECT_EQ(Sql(dir_, "old.db", dump).Out, before.Out);
  EXPECT_EQ(Sql(dir_, "old.db",
                "PRAGMA user_version; SELECT name FROM merged_samples; SELECT count(*) FROM "
                "merged_classes")
                .Out,
            std::string("3\n") + kName + "\n20\n");
}

// The merged sample comes after the archive's two samples and so has page and anchor number 3. It
// has no archive number of its own, hence the word "merge" in the summary row and in the name of
// its chart.
TEST_F(MergedSampleTools, ReportGivesItItsPage) {
  const tooltest::Ran r = Tool(dir_, {"report", "-o", "rep", "--merged", "merged.csv"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Err.find("report of 3 samples written"), std::string::npos) << r.Err;
  const std::string html = dir_.Read("rep/report.html").value_or("");
  EXPECT_NE(html.find("<tr><td><a href=\"#sample-3\">merge</a></td><td>merge of AB1 (sample 1) "
                      "and AB2 (sample 2)</td>"),
            std::string::npos);
  // The apostrophe stands as &#39; in the page, because text is escaped for HTML.
  EXPECT_NE(html.find("<section class=\"sample\" id=\"sample-3\">\n<h2>merge of AB1 (sample 1) "
                      "and AB2 (sample 2)</h2>\n<p class=\"identifiers\">Page 3 of 3 samples; two "
                      "tubes&#39; runs merged into one distribution, read from merged.csv</p>"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("<li>A merged sample is the runs of one suspension"), std::string::npos);
  EXPECT_TRUE(dir_.Read("rep/sample-003-merge.svg").has_value());
  // Without a merged sample the page says nothing of them.
  ASSERT_EQ(Tool(dir_, {"report", "-o", "plain"}).Status, 0);
  // Shows that the phrase comes from the merged sample and is not fixed text of each report.
  EXPECT_EQ(dir_.Read("plain/report.html").value_or("").find("merged sample"), std::string::npos);
}

// Samples 1 to 3 are alike and pass. Samples 4 and 5 differ by a whole class in the peak and fail.
// Sample 6 has no second run, so it is only counted.
TEST(ReplicatesTool, GroupsByLabNumberPassAndFail) {
  support::TempDir dir;
  WriteArchive(dir, {{"AB", "5", "C5", 200.0f, 1},
                     {"AB", "5", "C5", 200.0f, 2},
                     {"AB", "5", "C5", 200.0f, 3},
                     {"AB", "6", "C6", 200.0f, 1},
                     {"AB", "6", "C6", 200.0f, 2, 1.0},
                     {"AB", "7", "C7", 200.0f, 1}});
  const tooltest::Ran r = Tool(dir, {"replicates"});
  // One failing group is enough for status 1, though another one passes.
  EXPECT_EQ(r.Status, 1) << r.Err;
  EXPECT_NE(r.Out.find("Lab number AB5: 3 runs (samples 1, 2, 3) - PASS\n"), std::string::npos)
      << r.Out;
  EXPECT_NE(r.Out.find("Lab number AB6: 2 runs (samples 4, 5) - FAIL\n"), std::string::npos);
  EXPECT_NE(r.Out.find("1 lab number has a single run.\n"), std::string::npos);
  // Asked for AB5 alone, the failing AB6 does not count and the status is 0.
  const tooltest::Ran one = Tool(dir, {"replicates", "AB5", "--format", "json"});
  EXPECT_EQ(one.Status, 0) << one.Err;
  const nlohmann::json j = Json(one.Out);
  EXPECT_EQ(j["verdict"], "pass");
  // The three records hold the same classes, so their spread is zero.
  EXPECT_NEAR(j["measures"]["D50"]["cv_pct"].get<double>(), 0.0, 1e-9);
  EXPECT_EQ(j["measures"]["D50"]["limit_pct"], 3.0);
  // Samples chosen by number are still grouped, here by their identifier, and the heading names
  // that and not the lab number.
  const tooltest::Ran by_id = Tool(dir, {"replicates", "--by", "sample-id", "4", "5"});
  EXPECT_NE(by_id.Out.find("Sample identifier C6: 2 runs (samples 4, 5) - FAIL"), std::string::npos)
      << by_id.Out;
}

// Twelve runs of a reference material whose size drifts a little, the last
// one far.
std::vector<Saved> QcRuns(double last_shift) {
  // Eleven shifts of at most 0.02 of a class, as many as runs=11 takes for the baseline. Their
  // small spread makes the control limits narrow, so the last run decides the outcome.
  const double shifts[] = {0, .02, -.02, .01, -.01, .02, -.02, 0, .01, -.01, 0};
  std::vector<Saved> runs;
  int day = 1;
  for (double s : shifts)
    runs.push_back({"LX", std::to_string(day), "LATEX", 200.0f, day, s}), ++day;
  // Run 12 lies outside the baseline, so its shift does not widen the limits it is judged by.
  runs.push_back({"LX", "12", "LATEX", 200.0f, 12, last_shift});
  // Its lab number does not match LX* and its size is far off. Were it taken into the series, the
  // run count and the verdict would change.
  runs.push_back({"AB", "1", "CORE", 200.0f, 5, 3.0});  // not a reference run
  return runs;
}

class QcTool : public ::testing::Test {
 protected:
  // Each call sets the reference material anew: runs whose lab number begins with LX, the
  // certified D50 given, and the first 11 runs as baseline.
  tooltest::Ran Qc(std::vector<std::string> args, const std::string& certified) {
    args.insert(args.begin(), "qc");
    return Tool(dir_, args, {"GRANULOG_REFERENCE=LATEX lab=LX* d50=" + certified + " runs=11"});
  }
  // The D50 of the first run, as qc measures it.
  double FirstD50() {
    // The certified value 20 is only a filler, as the measured size does not depend on it. The
    // status is not looked at, since the verdict against 20 means nothing.
    const tooltest::Ran r = Qc({"--format", "json"}, "20");
    return Json(r.Out)["runs"][0]["measured_um"];
  }
  support::TempDir dir_;
};

// Two separate faults in one series: the size is outside the tolerance of the certified value, and
// the last run leaves the control limits. A second archive then shows the same material with
// neither.
TEST_F(QcTool, TheSeriesItsRulesAndTheLatestVerdict) {
  WriteArchive(dir_, QcRuns(0.6));
  const double d50 = FirstD50();
  std::ostringstream certified;
  certified.precision(17);
  // Measured over certified is then 1.045, or +4.5 %, just beyond the tolerance of 4 %.
  certified << d50 / 1.045;  // the runs lie +4.5 % from it
  const tooltest::Ran r = Qc({}, certified.str());
  EXPECT_EQ(r.Status, 1) << r.Err;
  EXPECT_NE(r.Out.find("LATEX: certified D50 "), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find(", tolerance 4 %, 12 runs\n"), std::string::npos);
  EXPECT_NE(r.Out.find("Baseline: mean "), std::string::npos);
  EXPECT_NE(r.Out.find("(the first 11 runs)\n"), std::string::npos);
  // Rule 1-3s rejects a single run more than three standard deviations from the mean. The baseline
  // varies by 0.02 of a class at most, so a shift of 0.6 is far outside.
  EXPECT_NE(r.Out.find("Control rule 1-3s (rejection): run 12\n"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("; rejected by the control rules\n"), std::string::npos);
  EXPECT_EQ(r.Out.find("CORE"), std::string::npos);

  // Within the tolerance and the rules: all well.
  support::TempDir again;
  WriteArchive(again, QcRuns(0.0));
  // Called through Tool because Qc works on dir_. The certified value is 1 % above the measured
  // one, and 1 / 1.01 - 1 is -0.99 %, printed as -1.0 %.
  const tooltest::Ran well =
      Tool(again, {"qc", "LATEX"},
           {"GRANULOG_REFERENCE=LATEX lab=LX* d50=" + Exact(d50 * 1.01) + " runs=11"});
  EXPECT_EQ(well.Status, 0) << well.Out << well.Err;
  EXPECT_NE(well.Out.find("-1.0 % from"), std::string::npos) << well.Out;
  EXPECT_NE(well.Out.find("- within 4 %\n"), std::string::npos) << well.Out;
}

// All runs agree with each other here, so the failure comes from the certified size alone.
TEST_F(QcTool, OutsideTheToleranceItNamesTheCorrection) {
  WriteArchive(dir_, QcRuns(0.0));
  const double d50 = FirstD50();
  const tooltest::Ran r = Qc({"--format", "json"}, Exact(d50 / 1.045));
  EXPECT_EQ(r.Status, 1);
  const nlohmann::json j = Json(r.Out);
  // The latest run is the twelfth, index 11, and the deviation has to be that of this run, not of
  // the first run or the mean.
  EXPECT_NEAR(j["latest"]["deviation_pct"].get<double>(),
              (j["runs"][11]["measured_um"].get<double>() / (d50 / 1.045) - 1) * 100, 1e-6);
  EXPECT_EQ(j["latest"]["within_tolerance"], false);
  // The factor that would bring the measured size to the certified one: certified over measured,
  // about 1 / 1.045 = 0.9569.
  EXPECT_NEAR(j["latest"]["kd_factor"].get<double>(),
              (d50 / 1.045) / j["runs"][11]["measured_um"].get<double>(), 1e-6);
  // A reference material that is not in the settings ends with status 1.
  EXPECT_EQ(Qc({"NOSUCH"}, "20").Status, 1);
}

// The report judges its samples together: a reference material's run
// against its certified size, a lab number's runs against the replicate
// limits; the warnings stand in the sample's summary row and on its page.
TEST(ReportTool, QcAndReplicateWarningsInTheSummaryAndOnTheSamplesPage) {
  // Sample 1 is a reference run, 2 and 3 are good replicates, 4 and 5 bad ones, and 6 is a second
  // reference material with a single run. So each kind of warning can be checked both where it
  // belongs and where it must be missing.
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
  // The setting holds two materials separated by a semicolon. LATEX is recognised by lab number
  // and CHECK by sample identifier. Sample 1 comes out 4.5 % above its certified value and sample
  // 6 about 1 % below.
  const tooltest::Ran r = Tool(dir, {"report", "-o", "out"},
                               {"GRANULOG_REFERENCE=LATEX lab=LX* d50=" + Exact(d50 / 1.045) +
                                "; CHECK sample=C7 d50=" + Exact(d50 * 1.01)});
  // Warnings do not make the report fail.
  ASSERT_EQ(r.Status, 0) << r.Err;
  std::ifstream in(dir.File("out/report.html"));
  const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Cuts out the summary row of sample k, from its link to the end of the row, or gives an empty
  // string if there is none. The search is thus kept to one sample and cannot find another's
  // warning.
  auto row = [&](int k) {
    const std::size_t at = html.find("<tr><td><a href=\"#sample-" + std::to_string(k) + "\">");
    return at == std::string::npos ? std::string() : html.substr(at, html.find("</tr>", at) - at);
  };
  // The same for the sample's own section. The number is matched without its closing quote, which
  // is enough while the archive has fewer than ten samples.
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
    // Texts that must stand in both the summary row and the page, and texts that must stand in
    // neither.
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
    // An empty string lacks every text, so the checks for absence would pass on a sample that was
    // not found.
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
  // Searched from the conventions section on, so the same words in a sample's note do not count.
  for (const char* told : {"<li>QC: ", "<li>Replicates: ", "granulog replicates --by lab"})
    EXPECT_NE(html.find(told, conventions), std::string::npos) << told;

  // The same archive without reference materials: no QC word anywhere.
  const tooltest::Ran plain = Tool(dir, {"report", "-o", "plain"});
  ASSERT_EQ(plain.Status, 0) << plain.Err;
  std::ifstream again(dir.File("plain/report.html"));
  const std::string other((std::istreambuf_iterator<char>(again)),
                          std::istreambuf_iterator<char>());
  // QC notes need a reference material in the settings, while the replicate limits apply without
  // any.
  EXPECT_EQ(other.find("<p class=\"note\">QC"), std::string::npos);
  EXPECT_NE(other.find(failed), std::string::npos);
}

// Headless chromium on the control chart and on the merged distribution's page.
class SamplesInChromium : public ::testing::Test {
 protected:
  // A skip in SetUp also keeps the test body from running, so the tests need not ask for the
  // browser again.
  void SetUp() override {
    chromium_ = tooltest::FindOnPath("chromium");
    if (chromium_.empty()) GTEST_SKIP() << "chromium is not installed (Debian package chromium)";
    artefacts_ = fs::path(GRANULOG_TEST_ARTEFACTS) / "samples-together" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Files of an earlier run are removed, or the checks that a file exists could pass on old
    // ones. The directory itself is left after the test, so the pictures can be looked at.
    fs::remove_all(artefacts_);
    fs::create_directories(artefacts_);
  }
  tooltest::Ran Chromium(std::vector<std::string> args) {
    // The time limit ends a browser that hangs, after 120 seconds. The profile is a temporary
    // directory, so a user's own is not touched, and logging to standard error is what brings
    // console messages to ConsoleClean.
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
    // Chromium marks a page's console messages in its log with CONSOLE followed by a colon or a
    // bracket; other log lines are let through.
    return !std::regex_search(err, std::regex(":CONSOLE[:(]"));
  }
  void Screenshot(const fs::path& file, const std::string& png) {
    const tooltest::Ran shot = Chromium(
        {"--window-size=800,480", "--screenshot=" + (artefacts_ / png).string(), Url(file)});
    ASSERT_EQ(shot.Status, 0) << shot.Err;
    ASSERT_TRUE(fs::exists(artefacts_ / png));
    // An image that is there may still be blank. The lower limit on its size catches a page on
    // which nothing was drawn.
    EXPECT_GT(fs::file_size(artefacts_ / png), 10000u);
  }
  std::string chromium_;
  fs::path artefacts_;
  support::TempDir profile_, dir_;
};

TEST_F(SamplesInChromium, TheControlChartIsLaidOutWithItsPointsColouredByRule) {
  WriteArchive(dir_, QcRuns(0.6));
  const fs::path svg = artefacts_ / "control-chart.svg";
  // The last run is 0.6 of a class off, so one point must be marked as rejected. The status is not
  // checked; what counts is that the chart was written.
  const tooltest::Ran qc =
      Tool(dir_, {"qc", "-o", svg.string()}, {"GRANULOG_REFERENCE=LATEX lab=LX* d50=16 runs=11"});
  ASSERT_TRUE(fs::exists(svg)) << qc.Err;
  const tooltest::Ran dom = Chromium({"--dump-dom", Url(svg)});
  ASSERT_EQ(dom.Status, 0) << dom.Err;
  EXPECT_TRUE(ConsoleClean(dom.Err)) << dom.Err;
  // Chromium puts a parsererror element into the page when the SVG is not well-formed XML.
  EXPECT_EQ(dom.Out.find("parsererror"), std::string::npos) << dom.Out;
  const std::regex point("<circle class=\"point ");
  // The pattern ends with a blank after "point", so points with any second class word are counted:
  // twelve runs of LATEX, without the CORE sample of the same archive.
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
  // The page reads into the SVG document it embeds, which Chromium refuses between local files
  // without the first option. The time budget lets the load event happen before the page is
  // dumped; if it does not, the text stays "pending" and the check fails.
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
  // The result is not checked, because the demo tubes disagree and the tool ends with 1 although
  // it writes the file. The next line asks for the file itself.
  Tool(dir_,
       {"merge", demo + "MSII_30.DAT", demo + "MSII.DAT", "--format", "csv", "-o", csv.string()});
  ASSERT_TRUE(fs::exists(csv));
  ASSERT_EQ(Tool(dir_, {"plot", "--html", (artefacts_ / "pages").string(), csv.string()}).Status,
            0);
  // The page is named after the merged sample, with its spaces turned into underscores.
  const fs::path page = artefacts_ / "pages" / "merge_of_MSII_30_and_MSII.html";
  ASSERT_TRUE(fs::exists(page));
  const tooltest::Ran dom = Chromium({"--dump-dom", Url(page)});
  ASSERT_EQ(dom.Status, 0) << dom.Err;
  EXPECT_TRUE(ConsoleClean(dom.Err)) << dom.Err;
  EXPECT_NE(dom.Out.find("<h1>merge of MSII_30 and MSII</h1>"), std::string::npos) << dom.Out;
  const std::regex bar("<rect class=\"bar\"");
  // One bar for each merged class, which is 20 for these two tubes.
  EXPECT_EQ(std::distance(std::sregex_iterator(dom.Out.begin(), dom.Out.end(), bar),
                          std::sregex_iterator()),
            20);
  Screenshot(page, "merged.png");
}

}  // namespace
