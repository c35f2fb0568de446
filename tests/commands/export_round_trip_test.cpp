// What export writes, read back by stats: every form (and a spreadsheet's
// re-saving of it) gives each sample the statistics of the archived sample
// itself. An export of several folders gives each sample once; the filters
// of list choose what an export holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "samples.h"
#include "support/tmux_session.h"
#include "tool_run.h"

namespace {

using tooltest::Granulog;

// Samples 1..n of the test archive (both tubes, dates 2001-01-02,
// 2001-02-03, ...), each with a class table of its own shape, so that the
// archived texts take every form the cut gives ("12.3", ".634", "7.00").
archive_test::Files VariedArchive(int n) {
  archive_test::Files f;
  f.Index = archive::IndexHeader(n, "");
  for (int k = 1; k <= n; ++k) {
    archive_test::Written w = archive_test::MakeSample(k);
    std::size_t classes = 0;
    while (classes < 16 && w.Table[classes + 1].LowerBound != 0.0f) ++classes;
    std::vector<float> pct(classes);
    float total = 0.0f;
    for (std::size_t j = 0; j < classes; ++j) {
      const float x = static_cast<float>(j) - static_cast<float>(classes) * (0.3f + 0.1f * k);
      pct[j] = 0.3f + 40.0f * std::exp(-x * x / (2.0f + k));
      total += pct[j];
    }
    for (std::size_t j = 0; j < classes; ++j) w.Table[j + 1].VolumePct = 100.0f * pct[j] / total;
    f.Index += archive::IndexEntry(w.Sample);
    f.Records += archive::SampleRecord(w.Sample, w.Stamp, w.Table);
  }
  return f;
}

void WriteArchive(const support::TempDir& dir, const archive_test::Files& f,
                  const std::string& folder = "") {
  const std::string at = folder.empty() ? "" : folder + "/";
  if (!folder.empty()) std::filesystem::create_directories(dir.File(folder));
  dir.Write(at + "CLTR.NDX", f.Index);
  dir.Write(at + "CLTR.DAT", f.Records);
}

std::vector<nlohmann::json> JsonLines(const std::string& text) {
  std::vector<nlohmann::json> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

// The statistics of `stats --format json ARGS...`, one object per sample.
std::vector<nlohmann::json> Stats(const support::TempDir& dir, std::vector<std::string> args,
                                  int status = 0) {
  args.insert(args.begin(), {"stats", "--format", "json"});
  const tooltest::Ran r = Granulog(args, dir.Path());
  EXPECT_EQ(r.Status, status) << r.Err;
  return JsonLines(r.Out);
}

// Every statistic of `got` is that of `want`: the same number (to `within`
// of its size) or the same text.
void ExpectSameStatistics(const nlohmann::json& got, const nlohmann::json& want, double within) {
  ASSERT_EQ(got["statistics"].size(), want["statistics"].size());
  for (const auto& [name, value] : want["statistics"].items()) {
    const nlohmann::json& g = got["statistics"][name];
    if (value.is_number())
      EXPECT_NEAR(g.get<double>(), value.get<double>(),
                  within * std::max(1.0, std::fabs(value.get<double>())))
          << name;
    else
      EXPECT_EQ(g, value) << name;
  }
}

// A spreadsheet's re-saving where the comma is the decimal mark: fields
// separated by semicolons, every number with a decimal comma.
constexpr const char* kSpreadsheet =
    "import csv, re, sys\n"
    "rows = list(csv.reader(open(sys.argv[1], newline='')))\n"
    "out = csv.writer(open(sys.argv[2], 'w', newline=''), delimiter=';', lineterminator='\\n')\n"
    "for r in rows:\n"
    "  out.writerow([c.replace('.', ',') if re.fullmatch(r'-?[0-9]*\\.?[0-9]+', c) else c "
    "for c in r])\n";

TEST(ExportRoundTrip, EveryFormReadBackGivesTheStatisticsOfTheArchivedSample) {
  support::TempDir dir;
  WriteArchive(dir, VariedArchive(4));
  const std::vector<nlohmann::json> source = Stats(dir, {"1", "2", "3", "4"});
  ASSERT_EQ(source.size(), 4u);

  const std::vector<std::vector<std::string>> exports = {
      {"--format", "csv", "-o", "wide.csv"},
      {"--format", "csv", "--long", "-o", "long.csv"},
      {"--format", "json", "-o", "all.jsonl"},
  };
  for (const auto& args : exports) {
    std::vector<std::string> a = {"export"};
    a.insert(a.end(), args.begin(), args.end());
    ASSERT_EQ(Granulog(a, dir.Path()).Status, 0);
  }
  const std::string python = tooltest::FindOnPath("python3");
  ASSERT_FALSE(python.empty());
  for (const char* from : {"wide.csv", "long.csv"})
    ASSERT_EQ(tooltest::RunProgram(
                  {python, "-c", kSpreadsheet, from, std::string("semicolon-") + from}, dir.Path())
                  .Status,
              0);
  // The long form sorted by size, as a spreadsheet user might leave it.
  ASSERT_EQ(tooltest::RunProgram({python, "-c",
                                  "import csv\n"
                                  "rows = list(csv.reader(open('long.csv', newline='')))\n"
                                  "body = sorted(rows[1:], key=lambda r: float(r[13]))\n"
                                  "csv.writer(open('sorted.csv', 'w', newline='')).writerows("
                                  "[rows[0]] + body)\n"},
                                 dir.Path())
                .Status,
            0);

  for (const char* file : {"wide.csv", "long.csv", "all.jsonl", "semicolon-wide.csv",
                           "semicolon-long.csv", "sorted.csv"}) {
    SCOPED_TRACE(file);
    const std::vector<nlohmann::json> back = Stats(dir, {file});
    ASSERT_EQ(back.size(), source.size());
    // In the order of the file (the sorted one's first is the finest sample).
    std::set<std::string> seen;
    for (const nlohmann::json& b : back) {
      const std::string name = b["source"];
      const std::string prefix = std::string(file) + ": AB";
      ASSERT_EQ(name.rfind(prefix, 0), 0u) << name;
      const std::size_t k = std::stoul(name.substr(prefix.size()));
      ASSERT_TRUE(k >= 1 && k <= 4) << name;
      EXPECT_EQ(name, prefix + std::to_string(k) + " (sample " + std::to_string(k) + ")");
      seen.insert(name);
      ExpectSameStatistics(b, source[k - 1], 0.0);
    }
    EXPECT_EQ(seen.size(), 4u);
  }

  // The export's own statistics columns are the same numbers.
  const std::vector<nlohmann::json> exported = JsonLines(dir.Read("all.jsonl").value_or(""));
  ASSERT_EQ(exported.size(), source.size());
  for (std::size_t i = 0; i < exported.size(); ++i)
    ExpectSameStatistics(exported[i], source[i], 1e-9);

  // One sample's classes cut out as a plain two-column table (lower edge,
  // volume %): its statistics too, to the single precision the archive
  // keeps.
  ASSERT_EQ(tooltest::RunProgram({python, "-c",
                                  "import csv\n"
                                  "rows = list(csv.DictReader(open('long.csv', newline='')))\n"
                                  "with open('ab2.csv', 'w') as out:\n"
                                  "  out.write('Size;Volume %\\n')\n"
                                  "  for r in rows:\n"
                                  "    if r['lab_number'] == 'AB2':\n"
                                  "      out.write(r['lower_um'].replace('.', ',') + ';' + "
                                  "r['volume_pct'].replace('.', ',') + '\\n')\n"},
                                 dir.Path())
                .Status,
            0);
  const std::vector<nlohmann::json> plain = Stats(dir, {"ab2.csv"});
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0]["source"], "ab2.csv");
  ExpectSameStatistics(plain[0], source[1], 1e-6);

  // plot takes the same files: a page per sample.
  const tooltest::Ran pages =
      Granulog({"plot", "--html", "pages", "semicolon-wide.csv"}, dir.Path());
  EXPECT_EQ(pages.Status, 0) << pages.Err;
  for (int k = 1; k <= 4; ++k) {
    const std::string page =
        "pages/AB" + std::to_string(k) + "__sample_" + std::to_string(k) + "_.html";
    EXPECT_NE(dir.Read(page).value_or("").find("AB" + std::to_string(k) + " (sample "),
              std::string::npos)
        << page;
  }
  const tooltest::Ran svg = Granulog({"plot", "wide.csv"}, dir.Path());
  EXPECT_EQ(svg.Status, 2);
  EXPECT_EQ(svg.Err, "granulog: plot: wide.csv holds 4 samples: give --html DIR for a page each\n");
}

// A sample that does not read back whole is named with its line and left
// out; the others are given, and the status says a problem was found.
TEST(ExportRoundTrip, ASampleThatDoesNotReadBackIsNamedAndTheOthersGoOn) {
  support::TempDir dir;
  WriteArchive(dir, VariedArchive(3));
  ASSERT_EQ(Granulog({"export", "--format", "csv", "-o", "wide.csv"}, dir.Path()).Status, 0);
  ASSERT_EQ(Granulog({"export", "--format", "json", "-o", "all.jsonl"}, dir.Path()).Status, 0);
  // Sample 2's first volume % (field 13 of line 3) as an exponent form cut short.
  std::string wide = dir.Read("wide.csv").value_or("");
  std::size_t at = wide.find("\r\n", wide.find("\r\n") + 2) + 2;
  ASSERT_EQ(wide.substr(at, 7), ".,2,AB2");
  for (int field = 0; field < 12; ++field) at = wide.find(',', at) + 1;
  wide.replace(at, wide.find(',', at) - at, "1.5E");
  dir.Write("damaged.csv", wide);
  std::string json = dir.Read("all.jsonl").value_or("");
  json.insert(json.find('\n') + 1, "{\"folder\": \"cut short\n");
  dir.Write("damaged.jsonl", json);

  const tooltest::Ran csv = Granulog({"stats", "--format", "csv", "damaged.csv"}, dir.Path());
  EXPECT_EQ(csv.Status, 1);
  // The problem first; then only the notes that the other samples' amounts,
  // cut for the archive, are rescaled to 100 %.
  const std::string problem =
      "granulog: damaged.csv:3: sample 2 (AB2): row 1: volume_pct '1.5E' is not a percentage\n";
  EXPECT_EQ(csv.Err.substr(0, problem.size()), problem);
  for (std::size_t line = problem.size(); line < csv.Err.size();
       line = csv.Err.find('\n', line) + 1)
    EXPECT_NE(csv.Err.find("rescaled to 100 %", line), std::string::npos) << csv.Err;
  EXPECT_NE(csv.Out.find("\r\ndamaged.csv: AB1 (sample 1),"), std::string::npos) << csv.Out;
  EXPECT_NE(csv.Out.find("\r\ndamaged.csv: AB3 (sample 3),"), std::string::npos) << csv.Out;
  EXPECT_EQ(csv.Out.find("AB2"), std::string::npos);
  const std::vector<nlohmann::json> lines = Stats(dir, {"damaged.jsonl"}, 1);
  EXPECT_EQ(lines.size(), 3u);
}

TEST(ExportOfSeveralFolders, GivesEachSampleOnceInEveryFormatAndSaysWhatItLeftOut) {
  support::TempDir dir;
  // bench holds 1-3, copy the same, later 1-3 (the same records) and 4.
  WriteArchive(dir, VariedArchive(3), "bench");
  WriteArchive(dir, VariedArchive(3), "copy");
  WriteArchive(dir, VariedArchive(4), "later");
  const std::vector<std::string> folders = {"--folder", "bench",    "--folder",
                                            "copy",     "--folder", "later"};
  const std::string notes =
      "granulog: copy: samples 1-3 left out: the same archive records were already exported "
      "from bench\n"
      "granulog: later: samples 1-3 left out: the same archive records were already exported "
      "from bench\n";
  const struct {
    std::vector<std::string> args;
    std::string file;
  } cases[] = {
      {{"--format", "csv"}, "wide.csv"},
      {{"--format", "csv", "--long"}, "long.csv"},
      {{"--format", "json"}, "all.jsonl"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> args = {"export", "-o", c.file};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), folders.begin(), folders.end());
    const tooltest::Ran r = Granulog(args, dir.Path());
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Err, notes);
    const std::vector<nlohmann::json> back = Stats(dir, {c.file});
    std::vector<std::string> names;
    for (const nlohmann::json& j : back) names.push_back(j["source"]);
    const std::string f = c.file + ": ";
    EXPECT_EQ(names,
              (std::vector<std::string>{f + "AB1 (sample 1, bench)", f + "AB2 (sample 2, bench)",
                                        f + "AB3 (sample 3, bench)", f + "AB4 (sample 4, later)"}));
  }
  std::vector<std::string> args = {"export", "--format", "sqlite", "-o", "lab.db"};
  args.insert(args.end(), folders.begin(), folders.end());
  const tooltest::Ran db = Granulog(args, dir.Path());
  EXPECT_EQ(db.Status, 0) << db.Err;
  EXPECT_EQ(db.Err, notes + "granulog: lab.db: 4 samples added, 6 already there\n");

  // A folder given twice, and one sample of it again.
  const tooltest::Ran twice =
      Granulog({"export", "--format", "json", "--folder", "later", "--folder", "later", "--folder",
                "bench", "--lab", "AB[24]"},
               dir.Path());
  EXPECT_EQ(twice.Status, 0);
  EXPECT_EQ(twice.Err,
            "granulog: later: samples 2, 4 left out: the same archive records were already "
            "exported from later\n"
            "granulog: bench: sample 2 left out: the same archive record was already exported "
            "from later\n");
  EXPECT_EQ(JsonLines(twice.Out).size(), 2u);
}

TEST(ExportFilters, KeepWhatListKeeps) {
  support::TempDir dir;
  archive_test::Files f = VariedArchive(5);
  f.Records.replace(254 * 4 + 94, 8, "13322001");  // sample 5: a damaged date
  WriteArchive(dir, f);
  // Samples 1..4 are dated 2001-01-02, 2001-02-03, 2001-03-04, 2001-04-05.
  const struct {
    std::vector<std::string> filters;
    std::vector<long long> numbers;
  } cases[] = {
      {{}, {1, 2, 3, 4, 5}},
      {{"--lab", "ab[13]"}, {1, 3}},
      {{"--lab", "AB?"}, {1, 2, 3, 4, 5}},
      {{"--lab", "CD*"}, {}},
      {{"--since", "2001-02-03"}, {2, 3, 4}},
      {{"--until", "2001-02-03"}, {1, 2}},
      {{"--since", "2001-02-04", "--until", "2001-04-04"}, {3}},
      {{"--lab", "*[2-4]", "--since", "2001-03-01"}, {3, 4}},
      {{"--since", "2001-05-01"}, {}},
  };
  for (const auto& c : cases) {
    std::string what;
    for (const std::string& a : c.filters) what += a + " ";
    SCOPED_TRACE(what);
    std::vector<std::string> args = {"export", "--format", "json"};
    args.insert(args.end(), c.filters.begin(), c.filters.end());
    const tooltest::Ran r = Granulog(args, dir.Path());
    EXPECT_EQ(r.Status, 1);  // sample 5's date is named as damaged
    std::vector<long long> numbers;
    for (const nlohmann::json& j : JsonLines(r.Out)) numbers.push_back(j["archive_number"]);
    EXPECT_EQ(numbers, c.numbers);
    // list keeps the same samples.
    std::vector<std::string> list = {"list"};
    list.insert(list.end(), c.filters.begin(), c.filters.end());
    const std::string listed = Granulog(list, dir.Path()).Out;
    EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'),
              1 + static_cast<long>(c.numbers.size()));
  }
  // The other forms are filtered the same way.
  const tooltest::Ran db =
      Granulog({"export", "--format", "sqlite", "-o", "lab.db", "--lab", "ab[13]"}, dir.Path());
  EXPECT_NE(db.Err.find("granulog: lab.db: 2 samples added, 0 already there\n"), std::string::npos)
      << db.Err;
  const tooltest::Ran tidy =
      Granulog({"export", "--format", "csv", "--long", "--until", "2001-01-02"}, dir.Path());
  EXPECT_EQ(std::count(tidy.Out.begin(), tidy.Out.end(), '\n'), 1 + 12);  // sample 1: 12 classes
  for (const char* bad : {"2001-02-30", "yesterday"}) {
    const tooltest::Ran r = Granulog({"export", "--format", "csv", "--since", bad}, dir.Path());
    EXPECT_EQ(r.Status, 2);
    EXPECT_NE(r.Err.find("'" + std::string(bad) + "' is not a date of the form YYYY-MM-DD"),
              std::string::npos)
        << r.Err;
  }
}

}  // namespace
