// Archives written by the rule before the mend (a volume percentage in
// exponent form kept as the front of that form), read by every tool through
// the built program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/layout.h"
#include "archive/writer.h"
#include "samples.h"
#include "support/tmux_session.h"
#include "tool_run.h"

namespace {

using tooltest::Granulog;

// The part of text from `from` to the end of its line.
std::string LineFrom(const std::string& text, const std::string& from) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) return "(no " + from + ")";
  return text.substr(at, text.find('\n', at) - at);
}

// The JSON text of "statistics":{...} in a line.
std::string StatisticsObject(const std::string& json) {
  const std::size_t at = json.find("\"statistics\":{");
  if (at == std::string::npos) return "(none)";
  return json.substr(at, json.find('}', at) - at);
}

// A folder holding one archived sample.
struct OneSample {
  support::TempDir Dir;
  explicit OneSample(const std::string& record) {
    const archive_test::Files f = archive_test::ArchiveOf({record});
    Dir.Write("CLTR.NDX", f.Index);
    Dir.Write("CLTR.DAT", f.Records);
  }
  tooltest::Ran Run(const std::vector<std::string>& args) const {
    return Granulog(args, Dir.Path());
  }
};

// Rows 1, 2 and 12 below 0.1 %, as the old rule stored them, against the
// same sample with those rows holding 0.
TEST(OldRuleArchive, ARecoveredSampleIsBelowTenthAndCountsAsZeroEverywhere) {
  const OneSample old(
      archive_test::OldRuleRecord(archive_test::WithPercentages(1, archive_test::kTinyClasses)));
  std::vector<float> zeroed = archive_test::kTinyClasses;
  for (std::size_t row : {0u, 1u, 11u}) zeroed[row] = 0.0f;
  const archive_test::Written z = archive_test::WithPercentages(1, zeroed);
  const OneSample zero(archive::SampleRecord(z.Sample, z.Stamp, z.Table));

  const tooltest::Ran verify = old.Run({"verify"});
  EXPECT_EQ(verify.Status, 0) << verify.Out;
  EXPECT_EQ(verify.Out,
            "warning: CLTR.DAT record 1 (sample 1), volume %: Classes 1 ('4.62'), 2 ('2.35') and "
            "12 ('4.82') are read as values below 0.1 % whose exponent form the old archive rule "
            "cut to four characters; they count as 0.\n"
            "1 sample checked: 0 problems, 1 warning.\n");

  const tooltest::Ran show = old.Run({"show", "1"});
  EXPECT_EQ(show.Status, 0) << show.Err;
  EXPECT_NE(show.Out.find("    4.000       3           <0.1   \n"), std::string::npos) << show.Out;
  EXPECT_NE(show.Out.find("   50.800      14           <0.1   \n"), std::string::npos) << show.Out;
  EXPECT_NE(show.Out.find("Channels 3, 4 and 14: below 0.1 % (<0.1), counted as 0 in sums and "
                          "statistics.\nThe archive holds '4.62', '2.35' and '4.82', the front of "
                          "their\nexponent form as the old archive rule cut it.\n"),
            std::string::npos)
      << show.Out;

  // The statistics are those of the sample with the three rows at 0.
  const tooltest::Ran list = old.Run({"list", "--stats"});
  EXPECT_EQ(list.Status, 0) << list.Err;
  EXPECT_EQ(LineFrom(list.Out, "    1  AB1"),
            LineFrom(zero.Run({"list", "--stats"}).Out, "    1  AB1") +
                "  recovered: rows 1, 2 and 12 below 0.1 %");

  const tooltest::Ran csv = old.Run({"export", "--format", "csv"});
  EXPECT_EQ(csv.Status, 0) << csv.Err;
  const std::string zero_csv = zero.Run({"export", "--format", "csv"}).Out;
  // folder .. row1: "4", "0" (not 4.62); rows 2 and 12 likewise; then the
  // recovered rows and the statistics of the zeroed sample.
  EXPECT_NE(csv.Out.find(",4,0,5.04,0,6.35,.5,"), std::string::npos) << csv.Out;
  EXPECT_NE(csv.Out.find(",50.8,0,,,,,,,,,1 2 12,volume,"), std::string::npos) << csv.Out;
  EXPECT_EQ(csv.Out.substr(csv.Out.find(",volume,")), zero_csv.substr(zero_csv.find(",volume,")));
  EXPECT_NE(csv.Out.find("row16_volume_pct,recovered_rows,basis,"), std::string::npos);

  const tooltest::Ran json = old.Run({"export", "--format", "json"});
  EXPECT_EQ(json.Status, 0) << json.Err;
  EXPECT_NE(json.Out.find(R"("lower_um":4.0,"lower_um_text":"4","volume_pct":0.0,)"
                          R"("volume_pct_text":"4.62","recovered":true})"),
            std::string::npos)
      << json.Out;
  EXPECT_NE(json.Out.find(R"("recovered_rows":[1,2,12])"), std::string::npos) << json.Out;
  EXPECT_EQ(StatisticsObject(json.Out),
            StatisticsObject(zero.Run({"export", "--format", "json"}).Out));

  const std::string db = old.Dir.File("lab.db");
  ASSERT_EQ(old.Run({"export", "--format", "sqlite", "-o", db}).Status, 0);
  const tooltest::Ran rows = tooltest::RunProgram(
      {tooltest::FindOnPath("python3"), "-c",
       "import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); print(c.execute(\"SELECT "
       "group_concat(row || ':' || volume_pct || ':' || volume_pct_text, ' ') FROM classes WHERE "
       "recovered = 1\").fetchone()[0], c.execute('SELECT count(*) FROM classes WHERE recovered "
       "= 0').fetchone()[0])",
       db});
  EXPECT_EQ(rows.Out, "1:0.0:4.62 2:0.0:2.35 12:0.0:4.82 9\n") << rows.Err;

  // stats and plot on the archived sample: the same statistics, and a note.
  const tooltest::Ran stats = old.Run({"stats", "--format", "json", "1"});
  EXPECT_EQ(stats.Status, 0) << stats.Err;
  EXPECT_EQ(StatisticsObject(stats.Out),
            StatisticsObject(zero.Run({"stats", "--format", "json", "1"}).Out));
  const std::string note =
      "Rows 1, 2 and 12 (TA II classes 3, 4 and 14): below 0.1 %, counted as 0; the archive "
      "holds the front of their exponent form as the old archive rule cut it.";
  EXPECT_NE(stats.Out.find(note), std::string::npos) << stats.Out;
  EXPECT_NE(stats.Err.find("Classes 1 ('4.62'), 2 ('2.35') and 12 ('4.82') are read as"),
            std::string::npos)
      << stats.Err;
  const tooltest::Ran plot = old.Run({"plot", "--html", "pages", "1"});
  EXPECT_EQ(plot.Status, 0) << plot.Err;
  const std::string page = old.Dir.Read("pages/AB1__sample_1_.html").value_or("(no page)");
  EXPECT_NE(page.find("<p class=\"note\">" + note + "</p>"), std::string::npos) << page;
}

// Archives whose percentages the old rule leaves open or that no reading
// explains: a problem naming the classes, never a number taken silently.
TEST(OldRuleArchive, OpenOrImpossibleReadingsAreProblems) {
  using archive_test::RecordWithPercentTexts;
  std::vector<std::string> damaged;
  for (float p : archive_test::kTinyClasses) damaged.push_back(archive::OldRulePercentText(p));
  damaged[5] = "14.5";  // 13.5 with one digit damaged
  const struct {
    const char* name;
    std::string record;
    std::string problem;
  } cases[] = {
      {"two readings",
       RecordWithPercentTexts(
           1, {"1.05", "1.05", "19.7", "19.7", "19.7", "19.7", "19.7", "0", "0", "0", "0", "0"}),
       "The volume percentages add up to 100 in more than one reading: classes 1 ('1.05') and 2 "
       "('1.05') may each be"},
      {"no reading",
       RecordWithPercentTexts(
           1, {"5.46", "30.0", "30.0", "30.0", "7.12", "0", "0", "0", "0", "0", "0", "0"}),
       "The volume percentages add up to 102.5800, not 100 (99.6790 to 100.0010 allowing for the "
       "cut digits). Nor does any reading of classes 1 ('5.46') and 5 ('7.12') as values below "
       "0.1 %"},
      // Reading every front of an exponent form as below 0.1 % would leave
      // 100.6: taken by a recovery that does not ask the sum, refused here.
      {"damaged", RecordWithPercentTexts(1, damaged),
       "The volume percentages add up to 112.3900, not 100 (99.2690 to 100.0010 allowing for the "
       "cut digits). Nor does any reading of classes 1 ('4.62'), 2 ('2.35') and 12 ('4.82')"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const OneSample folder(c.record);
    const tooltest::Ran verify = folder.Run({"verify"});
    EXPECT_EQ(verify.Status, 1);
    EXPECT_NE(verify.Out.find("problem: CLTR.DAT record 1 (sample 1), volume %: " + c.problem),
              std::string::npos)
        << verify.Out;
    const tooltest::Ran list = folder.Run({"list", "--stats"});
    EXPECT_EQ(list.Status, 1);
    EXPECT_NE(list.Err.find(c.problem), std::string::npos) << list.Err;
    EXPECT_EQ(list.Out.find("recovered"), std::string::npos) << list.Out;
  }
  // Open classes have no value: no statistics are made from a guess.
  const OneSample open(cases[0].record);
  const tooltest::Ran json = open.Run({"export", "--format", "json"});
  EXPECT_EQ(json.Status, 1);
  EXPECT_NE(json.Out.find(R"("volume_pct":null,"volume_pct_text":"1.05")"), std::string::npos)
      << json.Out;
  EXPECT_NE(json.Out.find(R"("d50_um":null)"), std::string::npos) << json.Out;
  EXPECT_EQ(open.Run({"stats", "1"}).Status, 1);
}

}  // namespace
