// One rule for what a word names, through the built program: every word
// against every tool that takes a sample, what the tool took it as and what
// it said.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "full_record_captures.h"
#include "support/tmux_session.h"
#include "tool_run.h"

namespace {

// Samples 1 and 3 are lab number AB1 (3 measured later), 2 is AB2, each
// saved as the bench saves it; a class table in a file named "2" stands
// beside the archive.
void WriteArchive(const support::TempDir& dir) {
  dir.Write("MS_LABEL.DAT", fullrecordtest::SourceFile("demo/MS_LABEL.DAT"));
  const std::string capture = fullrecordtest::Capture({}, false);
  for (const char* lab : {"AB1", "AB2", "AB1"})
    fullrecordtest::KeepInStore(dir.Path(), capture, lab);
  dir.Write("2", "lower_um,upper_um,amount\n10,20,40\n20,40,60\n");
}

// The word goes where the tool takes a sample; merge's other sample is the
// file "2".
const std::array<std::vector<std::string>, 9> kTools = {{{"show"},
                                                         {"show", "--reprint"},
                                                         {"analyse", "--tube", "200"},
                                                         {"rederive"},
                                                         {"stats"},
                                                         {"plot"},
                                                         {"channels"},
                                                         {"replicates"},
                                                         {"merge"}}};

// replicates takes every run of a lab number, and so names no latest.
constexpr std::size_t kReplicates = 7;

// What each tool says of a word, in the order of kTools: text its output
// holds (exit status 0), or, beginning "granulog: ", the first line of its
// standard error (exit status 1).
struct Row {
  std::string word;
  std::string note;  // the first line of standard error, before what the tool says
  std::array<std::string, 9> says;
};

const std::string kLatest =
    "granulog: lab number AB1 is archived 2 times (samples 1, 3); the latest, sample 3, is used";
const std::string kZero = "0: not an archive number (archive numbers run from 1 to 9999)";
const std::string kZeroFile =
    "0: no file of that name, and not an archive number (archive numbers run from 1 to 9999)";
const std::string kBig = "1" + kZero;
const std::string kBigFile = "1" + kZeroFile;
const std::string kLabRule = "(a lab number is two letters and one to three digits, as AB123)";
const std::string kNoSample =
    "names no sample (archive numbers run from 1 to 9999; a lab number is two letters and one "
    "to three digits, as AB123";
const std::string kOne = "not one sample: this tool takes one at a time";
const std::string kEmpty = "granulog: an empty word names no sample";

const std::string kG = "granulog: ";
const std::string kMerge200 = ": both are of the 200 um tube: a merge needs one run of each tube";

std::vector<Row> Rows() {
  const std::string ab1_3[9] = {"Archived sample 3",
                                "Lab Number AB1",
                                "sample 3 (AB1)",
                                "1 sample rederived: 0 problems.",
                                "Grain-size statistics",
                                "AB1 (sample 3)",
                                "sample 3 (AB1)",
                                "Lab number AB1: 2 runs (samples 1, 3)",
                                ""};
  auto lab = [&](const std::string& word) {
    Row r{word, kLatest, {}};
    for (std::size_t i = 0; i < 9; ++i) r.says[i] = ab1_3[i];
    r.says[8] = kG + "merge: AB1 (sample 3) and 2" + kMerge200;
    return r;
  };
  auto every = [](const std::string& text) {
    Row r;
    r.says.fill(text);
    return r;
  };
  Row zero = every(kG + kZeroFile);
  zero.word = "0";
  zero.says[0] = zero.says[1] = zero.says[3] = zero.says[7] = kG + kZero;
  Row big = every(kG + "1000" + kZeroFile);
  big.word = "10000";
  big.says[0] = big.says[1] = big.says[3] = big.says[7] = kG + "1000" + kZero;
  Row ab = every(kG + "AB: no file of that name, and not a lab number " + kLabRule);
  ab.word = "AB";
  ab.says[0] = ab.says[1] = ab.says[3] = ab.says[7] = kG + "AB: not a lab number " + kLabRule;
  auto path = [&](const std::string& word) {
    Row r = every(kG + word + ": No such file or directory");
    r.word = word;
    r.says[0] = r.says[1] = kG + word + ": " + kNoSample + ")";
    r.says[3] = r.says[7] = kG + word + ": " + kNoSample + "; all names every sample)";
    return r;
  };
  Row all = every(kG + "all: no file of that name, and " + kOne);
  all.word = "all";
  all.says[0] = all.says[1] = kG + "all: " + kOne;
  all.says[3] = "3 samples rederived: 0 problems.";
  all.says[7] = "Lab number AB1: 2 runs (samples 1, 3)";
  Row empty = every(kEmpty);
  Row missing = every(kG + ".: no archived sample number 7");
  missing.word = "7";
  Row missing_lab = every(kG + ".: no archived sample with lab number AB9");
  missing_lab.word = "ab9";
  return {
      {"3",
       "",
       {"Archived sample 3", "Lab Number AB1", "sample 3 (AB1)", "1 sample rederived: 0 problems.",
        "Grain-size statistics", "AB1 (sample 3)", "sample 3 (AB1)",
        "No two samples share a lab number.", kG + "merge: AB1 (sample 3) and 2" + kMerge200}},
      lab("AB1"),
      lab("ab1"),
      // An existing file wins where the tool reads files.
      {"2",
       "",
       {"Archived sample 2", "Lab Number AB2", kG + "2: illegal start character",
        "1 sample rederived: 0 problems.", "Grain-size statistics", "<title>2</title>",
        kG + "2: a capture file needs --tube", "No two samples share a lab number.",
        kG + "merge: 2 and 2: no class that both tubes report"}},
      zero,
      big,
      ab,
      path("ABC1"),
      path("no/such.dat"),
      all,
      empty,
      missing,
      missing_lab,
  };
}

TEST(SampleSelector, EveryWordMeansOneThingToEveryTool) {
  support::TempDir dir;
  WriteArchive(dir);
  for (const Row& row : Rows()) {
    for (std::size_t t = 0; t < kTools.size(); ++t) {
      std::vector<std::string> args = kTools[t];
      args.push_back("--");
      args.push_back(row.word);
      if (args[0] == "merge") args.push_back("2");
      const tooltest::Ran r = tooltest::Granulog(args, dir.Path());
      const std::string& says = row.says[t];
      const std::string note = t == kReplicates ? "" : row.note;
      const std::string line = args[0] + (t == 1 ? " --reprint" : "") + " '" + row.word + "'";
      if (says.rfind(kG, 0) == 0) {
        EXPECT_EQ(r.Status, 1) << line << "\n" << r.Err;
        const std::string begins = (note.empty() ? "" : note + "\n") + says;
        EXPECT_EQ(r.Err.substr(0, begins.size()), begins) << line;
        EXPECT_EQ(r.Out, "") << line;
      } else {
        EXPECT_EQ(r.Status, 0) << line << "\n" << r.Err;
        EXPECT_NE(r.Out.find(says), std::string::npos) << line << "\n" << r.Out.substr(0, 400);
        EXPECT_EQ(r.Err.substr(0, r.Err.find('\n')), note) << line;
      }
    }
  }
}

}  // namespace
