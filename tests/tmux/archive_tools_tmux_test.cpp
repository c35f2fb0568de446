// The archive tools on an archive that the bench program itself wrote: two
// samples saved at the terminal (one per tube), then list, show and export
// in each format, the exports read back by independent readers (Python's
// csv and json modules, the sqlite3 shell).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "expected_results.h"
#include "run_driver.h"

namespace {

constexpr const char* kDecision =
    "S - Save the data   R - Reprint  E - Exit (Data no good)   [S] ?";

struct Output {
  int status = -1;
  std::string out, err;
};

// Runs `command` through the shell in dir; its output and status.
Output Shell(const support::TempDir& dir, const std::string& command) {
  const std::string cmd =
      "cd '" + dir.Path() + "' && (" + command + ") </dev/null >tool.out 2>tool.err";
  const int status = std::system(cmd.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, dir.Read("tool.out").value_or(""),
          dir.Read("tool.err").value_or("")};
}

Output Tool(const support::TempDir& dir, const std::string& args) {
  return Shell(dir, "'" + support::ProgramPath() + "' " + args);
}

// The archived texts of a record's reported classes: "lower|pct" each,
// taken from the record's bytes as the save wrote them.
std::vector<std::string> ArchivedClasses(const std::string& record, std::size_t classes) {
  auto trim = [](std::string t) {
    while (!t.empty() && t.back() == ' ') t.pop_back();
    while (!t.empty() && t.front() == ' ') t.erase(0, 1);
    return t;
  };
  std::vector<std::string> out;
  for (std::size_t j = 0; j < classes; ++j) {
    const std::string group = record.substr(110 + 9 * j, 9);
    out.push_back(trim(group.substr(0, 5)) + "|" + trim(group.substr(5, 4)));
  }
  return out;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

class ArchiveToolsAtTheTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    big_ = wholerun::DemoFile("MSII.DAT");
    small_ = wholerun::DemoFile("MSII_30.DAT");
    dir_.Write("MSII.DAT", big_);
    dir_.Write("MS_LABEL.DAT", wholerun::DemoFile("MS_LABEL.DAT"));
    big_classes_ = wholerun::ExpectedClasses(big_, 200);
    small_classes_ = wholerun::ExpectedClasses(small_, 30);

    wholerun::Run run(dir_);
    ASSERT_NO_FATAL_FAILURE(run.StartUp({}));
    one_ = run.Describe(
        {}, {"bench tech", "core curator", "CR-42 LEG 2", "P7", "CORE 12 A", "ab123", ""});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NO_FATAL_FAILURE(run.WaitPrompt(kDecision));
    run.Session().Key("Enter");
    // The next sample is measured with the small tube.
    dir_.Write("MSII.DAT", small_);
    wholerun::Shown next = one_;
    next.sample = next.lab = "PLEASE ENTER";
    two_ = run.Describe(next, {"", "", "", "", "CORE 12 B", "cd7", "30"});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NO_FATAL_FAILURE(run.WaitPrompt(kDecision));
    run.Session().Key("Enter");
    ASSERT_NO_FATAL_FAILURE(run.Answer("Operator Name: [bench tech]", "Q"));
    ASSERT_EQ(run.ExitStatus(), 0);
    const std::string dat = dir_.Read("CLTR.DAT").value_or("");
    ASSERT_EQ(dat.size(), 508u);
    record_one_ = dat.substr(0, 254);
    record_two_ = dat.substr(254, 254);
    ASSERT_EQ(record_one_, wholerun::SampleRecord(one_, big_classes_));
    // (The small tube's record holds a percentage below the plain form of
    // the expected-results helper; the tools are checked against its bytes.)
    index_ = dir_.Read("CLTR.NDX").value_or("");
  }

  // The archive is never written by a tool.
  void ExpectArchiveUntouched() {
    EXPECT_EQ(dir_.Read("CLTR.NDX"), index_);
    EXPECT_EQ(dir_.Read("CLTR.DAT"), record_one_ + record_two_);
  }

  support::TempDir dir_;
  std::string big_, small_;
  std::vector<wholerun::ClassResult> big_classes_, small_classes_;
  wholerun::Shown one_, two_;
  std::string record_one_, record_two_, index_;
};

TEST_F(ArchiveToolsAtTheTerminal, ListAndShowGiveWhatTheSaveWrote) {
  const Output list = Tool(dir_, "list");
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out,
            "  No.  Lab    Tube  Sample ID         Date        Time\n"
            "    1  AB123   200  CORE 12 A         2001-03-07  14:05:09\n"
            "    2  CD7      30  CORE 12 B         2001-03-07  14:05:09\n");
  const Output filtered = Tool(dir_, "list --lab 'cd*' --since 2001-03-07 --until 2001-03-07");
  EXPECT_EQ(filtered.out,
            "  No.  Lab    Tube  Sample ID         Date        Time\n"
            "    2  CD7      30  CORE 12 B         2001-03-07  14:05:09\n");
  EXPECT_EQ(Tool(dir_, "list --since 2001-03-08").out,
            "  No.  Lab    Tube  Sample ID         Date        Time\n");
  EXPECT_EQ(Tool(dir_, "list --since 2001-02-30").status, 2);

  // show: the printed page's header lines and, per class, the boundary and
  // class columns of the result row, then the percentage as archived.
  for (const auto& [which, shown, classes, record] :
       {std::tuple{std::string("1"), one_, big_classes_, record_one_},
        std::tuple{std::string("cd7"), two_, small_classes_, record_two_}}) {
    const Output show = Tool(dir_, "show " + which);
    EXPECT_EQ(show.status, 0) << show.err;
    std::string expected_header;
    for (const std::string& line : wholerun::HeaderLines(shown)) expected_header += line + "\n";
    EXPECT_NE(show.out.find(expected_header), std::string::npos) << show.out;
    const std::vector<std::string> archived = ArchivedClasses(record, classes.size());
    for (std::size_t k = 0; k < classes.size(); ++k) {
      const std::string row = wholerun::ResultRow(classes[k]);
      std::string pct = archived[k].substr(archived[k].find('|') + 1);
      pct.insert(0, 7 - pct.size(), ' ');
      EXPECT_NE(show.out.find("\n" + row.substr(0, 22) + "   " + pct + "   \n"), std::string::npos)
          << "class " << classes[k].cls << "\n"
          << show.out;
    }
    EXPECT_NE(show.out.find("no\npopulations"), std::string::npos);
  }
  // plot takes an archived sample by number or lab number.
  const Output plot = Tool(dir_, "plot -o cd7.svg CD7");
  EXPECT_EQ(plot.status, 0) << plot.err;
  EXPECT_NE(
      dir_.Read("cd7.svg").value_or("").find("<title>CD7 (sample 2), tube 30 \u00b5m</title>"),
      std::string::npos);

  const Output missing = Tool(dir_, "show 3");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("granulog: .: no archived sample number 3"), std::string::npos);
  ExpectArchiveUntouched();
}

TEST_F(ArchiveToolsAtTheTerminal, ExportsReadBackByIndependentReaders) {
  // What every reader must give back: lab number, tube, then lower|pct of
  // each reported class, exactly the archived texts.
  std::vector<std::string> expected;
  for (const auto& [lab, tube, record, n] :
       {std::tuple{"AB123", "200", record_one_, big_classes_.size()},
        std::tuple{"CD7", "30", record_two_, small_classes_.size()}}) {
    std::string line = std::string(lab) + "," + tube;
    for (const std::string& c : ArchivedClasses(record, n)) line += "," + c;
    expected.push_back(line);
  }

  ASSERT_EQ(Tool(dir_, "export --format csv -o wide.csv").status, 0);
  const Output wide =
      Shell(dir_,
            "python3 -c 'import csv,sys\n"
            "rows = list(csv.DictReader(open(\"wide.csv\", newline=\"\", "
            "encoding=\"utf-8\")))\n"
            "for r in rows:\n"
            "  out = [r[\"lab_number\"], r[\"tube_um\"]]\n"
            "  k = 1\n"
            "  while r.get(\"row%d_lower_um\" % k):\n"
            "    out.append(r[\"row%d_lower_um\" % k] + \"|\" + r[\"row%d_volume_pct\" "
            "% k]); k += 1\n"
            "  print(\",\".join(out))\n"
            "print(rows[0][\"cruise_id\"], rows[0][\"date\"], rows[0][\"time\"])'");
  EXPECT_EQ(wide.status, 0) << wide.err;
  EXPECT_EQ(wide.out, Join(expected) + "CR-42 LEG 2 2001-03-07 14:05:09\n");

  // The statistics columns: the median lies in the class where the
  // cumulative curve of the archived percentages crosses half the total,
  // and list --stats shows the same median.
  const Output median =
      Shell(dir_,
            "python3 -c 'import csv\n"
            "for r in csv.DictReader(open(\"wide.csv\", newline=\"\")):\n"
            "  k, rows = 1, []\n"
            "  while r.get(\"row%d_lower_um\" % k):\n"
            "    rows.append((float(r[\"row%d_lower_um\" % k]), "
            "float(r[\"row%d_volume_pct\" % k]))); k += 1\n"
            "  total, cum, d50 = sum(p for _, p in rows), 0.0, float(r[\"d50_um\"])\n"
            "  for i, (lower, p) in enumerate(rows):\n"
            "    cum += p\n"
            "    if cum >= total / 2: break\n"
            "  upper = rows[i + 1][0] if i + 1 < len(rows) else None\n"
            "  print(lower <= d50 and (upper is None or d50 <= upper), "
            "\"%.2f\" % d50)'");
  ASSERT_EQ(median.status, 0) << median.err;
  std::istringstream medians(median.out);
  std::string ok, d50_one, d50_two;
  medians >> ok >> d50_one;
  EXPECT_EQ(ok, "True") << median.out;
  medians >> ok >> d50_two;
  EXPECT_EQ(ok, "True") << median.out;
  const Output listed = Tool(dir_, "list --stats");
  EXPECT_NE(listed.out.find("D50 um   Sorting  Sand %  Silt %  Clay %"), std::string::npos)
      << listed.out;
  EXPECT_NE(listed.out.find("14:05:09  " + std::string(6 - d50_one.size(), ' ') + d50_one),
            std::string::npos)
      << listed.out << d50_one;

  ASSERT_EQ(Tool(dir_, "export --format csv --long -o long.csv").status, 0);
  const Output tidy = Shell(dir_,
                            "python3 -c 'import csv\n"
                            "rows = list(csv.DictReader(open(\"long.csv\", newline=\"\")))\n"
                            "print(len(rows), rows[0][\"class\"], rows[-1][\"class\"], "
                            "rows[-1][\"lower_um\"])'");
  EXPECT_EQ(tidy.out, std::to_string(big_classes_.size() + small_classes_.size()) + " 3 16 " +
                          ArchivedClasses(record_two_, 14).back().substr(0, 4) + "\n")
      << tidy.err;

  // JSON: each number as a number and as its archived text, the two equal.
  ASSERT_EQ(Tool(dir_, "export --format json -o all.jsonl").status, 0);
  const Output json = Shell(dir_,
                            "python3 -c 'import json\n"
                            "for line in open(\"all.jsonl\", encoding=\"utf-8\"):\n"
                            "  s = json.loads(line)\n"
                            "  for c in s[\"classes\"]:\n"
                            "    assert float(c[\"lower_um_text\"]) == c[\"lower_um\"], c\n"
                            "    assert float(c[\"volume_pct_text\"]) == c[\"volume_pct\"], c\n"
                            "  print(\",\".join([s[\"lab_number\"], str(s[\"tube_um\"])] + "
                            "[c[\"lower_um_text\"] + \"|\" + c[\"volume_pct_text\"] "
                            "for c in s[\"classes\"]]))'");
  EXPECT_EQ(json.out, Join(expected)) << json.err;

  const Output db = Tool(dir_, "export --format sqlite -o lab.db");
  EXPECT_EQ(db.status, 0) << db.err;
  EXPECT_NE(db.err.find("2 samples added, 0 already there"), std::string::npos);
  const std::string query =
      "sqlite3 -batch -separator , lab.db \"SELECT s.lab_number || ',' || s.tube_um || ',' || "
      "group_concat(c.lower_um_text || '|' || c.volume_pct_text, ',') FROM samples s JOIN "
      "(SELECT * FROM classes ORDER BY sample, row) c ON c.sample = s.id GROUP BY s.id ORDER BY "
      "s.archive_number\"";
  const Output rows = Shell(dir_, query);
  EXPECT_EQ(rows.out, Join(expected)) << rows.err;
  // Again, and from a copy of the folder: nothing new.
  EXPECT_EQ(Shell(dir_, "mkdir -p copy && cp CLTR.NDX CLTR.DAT copy/").status, 0);
  const Output merged = Tool(dir_, "export --format sqlite -o lab.db --folder . --folder copy");
  EXPECT_EQ(merged.status, 0) << merged.err;
  EXPECT_NE(merged.err.find("0 samples added, 4 already there"), std::string::npos) << merged.err;
  EXPECT_EQ(Shell(dir_,
                  "sqlite3 lab.db 'SELECT count(*) FROM samples; SELECT count(*) FROM "
                  "classes'")
                .out,
            "2\n26\n");
  ExpectArchiveUntouched();
}

}  // namespace
