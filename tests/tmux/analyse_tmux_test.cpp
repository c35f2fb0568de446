// granulog analyse against the bench program: for the same records and
// tubes, its text is the rows the run shows at the terminal; a batch with
// bad files reports each one and goes on.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "demo_records.h"
#include "run_driver.h"

namespace {

constexpr const char* kDecision =
    "S - Save the data   R - Reprint  E - Exit (Data no good)   [S] ?";

struct Outcome {
  std::string out, err;
  int status = -1;
};

// Runs `granulog ARGS` in dir; standard error goes to a file there.
Outcome Granulog(const support::TempDir& dir, const std::string& args) {
  const std::string command = "cd '" + dir.Path() + "' && '" + support::ProgramPath() + "' " +
                              args + " 2>'" + dir.File("stderr.out") + "'";
  Outcome o;
  std::FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return o;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) o.out.append(buf, n);
  const int status = pclose(p);
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  o.err = dir.Read("stderr.out").value_or("");
  return o;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(text.substr(at, end - at));
  return lines;
}

// Rows first.. of a screen (1-based), count of them.
std::vector<std::string> ScreenRows(const std::string& screen, int first, std::size_t count) {
  const std::vector<std::string> rows = wholerun::Rows(screen);
  return std::vector<std::string>(rows.begin() + first, rows.begin() + first + count);
}

int RowOf(const std::string& screen, const std::string& text) {
  const std::vector<std::string> rows = wholerun::Rows(screen);
  for (int i = 1; i <= 25; ++i) {
    if (rows[i] == text) return i;
  }
  return 0;
}

TEST(AnalyseAgainstTheTerminal, TextIsWhatTheRunShowsForTheSameRecord) {
  demo::Tube coarse = demo::Tube200();
  coarse.median = 11.0;
  coarse.spread = 0.8;
  coarse.seed = 4242u;
  demo::Tube fine = demo::Tube30();
  fine.median = 2.4;
  fine.total = 150000;
  fine.seed = 777u;
  const struct {
    std::string capture, tube;
  } records[] = {
      {wholerun::DemoFile("MSII.DAT"), "200"},
      {wholerun::DemoFile("MSII_30.DAT"), "30"},
      {demo::Capture(coarse), "200"},
      {demo::Capture(fine), "30"},
  };

  support::TempDir dir;
  dir.Write("MS_LABEL.DAT", wholerun::DemoFile("MS_LABEL.DAT"));
  wholerun::Run run(dir);
  ASSERT_NO_FATAL_FAILURE(run.StartUp({"3", "", "n"}));
  wholerun::Shown shown;
  int n = 0;
  for (const auto& r : records) {
    SCOPED_TRACE("record " + std::to_string(n) + ", tube " + r.tube);
    const std::string file = "record" + std::to_string(n) + ".dat";
    dir.Write(file, r.capture);
    dir.Write("MSII.DAT", r.capture);
    const Outcome analysed = Granulog(dir, "analyse --tube " + r.tube + " " + file);
    ASSERT_EQ(analysed.status, 0) << analysed.err;
    EXPECT_EQ(analysed.err, "");
    const std::vector<std::string> text = Lines(analysed.out);
    ASSERT_GT(text.size(), 10u);
    EXPECT_EQ(text[0], file);

    shown = run.Describe(shown, {"bench tech", "", "", "", "S" + std::to_string(n),
                                 "ab" + std::to_string(100 + n), r.tube});
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // The summary stands above the notice during the conversion's pause.
    ASSERT_NO_FATAL_FAILURE(run.Expect("   Model Ta data formatted to Tidemark standards.\n"));
    const std::string during = run.Screen();
    const int wait_row = RowOf(during, "PLEASE WAIT");
    ASSERT_GE(wait_row, 10) << during;
    EXPECT_EQ(ScreenRows(during, wait_row - 9, 9),
              std::vector<std::string>(text.begin() + 1, text.begin() + 10))
        << during;

    ASSERT_NO_FATAL_FAILURE(run.WaitPrompt(kDecision));
    const std::string results = run.Screen();
    const int banner =
        RowOf(results, "============================ RESULTS ===========================");
    ASSERT_GT(banner, 0) << results;
    const std::vector<std::string> block(text.begin() + 10, text.end());
    EXPECT_EQ(ScreenRows(results, banner, block.size()), block) << results;
    EXPECT_EQ(wholerun::Rows(results)[banner + static_cast<int>(block.size()) + 1], kDecision);

    ASSERT_NO_FATAL_FAILURE(run.Answer(kDecision, "e"));
    shown.sample = shown.lab = "PLEASE ENTER";
    ++n;
  }
  ASSERT_NO_FATAL_FAILURE(run.Answer("Operator Name: [bench tech]", "q"));
  EXPECT_EQ(run.ExitStatus(), 0);
}

TEST(AnalyseBatch, BadFilesAreReportedAndTheBatchGoesOn) {
  support::TempDir dir;
  dir.Write("MS_LABEL.DAT", wholerun::DemoFile("MS_LABEL.DAT"));
  const std::string good = wholerun::DemoFile("MSII.DAT");
  dir.Write("good.dat", good);
  dir.Write("no-start.dat", good.substr(1));
  dir.Write("thirty.dat", wholerun::DemoFile("MSII_30.DAT"));
  std::string overflow = good;
  overflow.replace(overflow.find("175.3"), 5, "1E999");
  dir.Write("overflow.dat", overflow);
  std::vector<std::string> values = demo::Record(demo::Tube200());
  values[43] = "0";  // no channel count set
  std::string no_channels(1, '\x02');
  for (const std::string& v : values) no_channels += v + "\r\n";
  dir.Write("no-channels.dat", no_channels);

  const Outcome o = Granulog(dir,
                             "analyse --tube 200 --format csv good.dat no-start.dat thirty.dat "
                             "missing.dat overflow.dat no-channels.dat good.dat");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err,
            "granulog: no-start.dat: illegal start character (the file does not begin with STX, "
            "code 2)\n"
            "granulog: thirty.dat: Orifice diameter reported by Multisizer (30) does not match "
            "diameter entered (200)\n"
            "granulog: missing.dat: No such file or directory\n"
            "granulog: overflow.dat: value 13 of the record is out of range\n"
            "granulog: no-channels.dat: Header gives no number of channels (Num. Chan. Not Set) - "
            "sample abandoned.\n");
  const std::vector<std::string> rows = Lines(o.out);
  ASSERT_EQ(rows.size(), 3u);  // the heading and the two good files
  EXPECT_EQ(rows[0].substr(0, 13), "file,tube_um,");
  EXPECT_EQ(rows[1], rows[2]);
  EXPECT_EQ(rows[1].substr(0, 13), "good.dat,200,");

  // All well: status 0. Labels from elsewhere, or none at all.
  EXPECT_EQ(Granulog(dir, "analyse --tube 200 --format json good.dat").status, 0);
  support::TempDir bare;  // no label file
  bare.Write("good.dat", good);
  const Outcome no_labels = Granulog(bare, "analyse --tube 200 good.dat");
  EXPECT_EQ(no_labels.status, 1);
  EXPECT_EQ(no_labels.err, "granulog: File not found: MS_LABEL.DAT\n");
  EXPECT_EQ(Granulog(dir, "analyse --tube 200 --labels MS_LABEL.DAT good.dat").out,
            Granulog(dir, "analyse --tube 200 good.dat").out);
  EXPECT_EQ(Granulog(dir, "analyse --tube 100 good.dat").status, 2);
}

}  // namespace
