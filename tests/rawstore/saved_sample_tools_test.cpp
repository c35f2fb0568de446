// The tools that look a saved sample up by its archive number or lab number
// (rederive, show --reprint, analyse), through the built program, on
// archives saved as the bench program saves them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "support/capture_variants.h"
#include "support/tmux_session.h"

namespace {

struct Outcome {
  int Status = -1;
  std::string Out, Err;
};

// Runs a shell command in `folder`, its output kept in `dir`.
Outcome RunIn(const support::TempDir& dir, const std::string& folder, const std::string& command) {
  const std::string line = "cd '" + folder + "' && " + command + " > '" + dir.File("out") +
                           "' 2> '" + dir.File("err") + "'";
  const int raw = std::system(line.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, dir.Read("out").value_or(""),
          dir.Read("err").value_or("")};
}

Outcome Granulog(const support::TempDir& dir, const std::string& folder, const std::string& args) {
  return RunIn(dir, folder, "'" + support::ProgramPath() + "' " + args);
}

// Saves `count` samples LETTERS<first>... (variants from `variant`) into
// the folder `name` of dir, tied to their archive numbers when `tie`.
std::string Save(const support::TempDir& dir, const std::string& name, const std::string& letters,
                 int first, int count, bool tie, int variant) {
  const std::string folder = dir.File(name);
  const std::string command = "mkdir -p '" + folder + "' && cp '" + support::SourceDir() +
                              "/demo/MS_LABEL.DAT' '" + folder + "/' && '" SAVED_ARCHIVE "' '" +
                              folder + "' '" + support::SourceDir() + "/demo/MSII.DAT' " + letters +
                              " " + std::to_string(first) + " " + std::to_string(count) + " " +
                              (tie ? "1" : "0") + " " + std::to_string(variant);
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return folder;
}

// Rederived from their raw records, samples with classes below 0.1 % are
// clean whether the archive holds the old rule's fronts of exponent forms
// or the plain decimals; rederive says which.
TEST(SavedSampleTools, RederiveKnowsBothArchiveRules) {
  support::TempDir dir;
  std::ifstream demo(support::SourceDir() + "/demo/MSII.DAT", std::ios::binary);
  const std::string capture((std::istreambuf_iterator<char>(demo)),
                            std::istreambuf_iterator<char>());
  dir.Write("tiny.DAT", support::TinyClassesCapture(capture));
  for (const bool old : {true, false}) {
    SCOPED_TRACE(old ? "old rule" : "mended");
    const std::string folder = dir.File(old ? "old" : "mended");
    const std::string command = "mkdir -p '" + folder + "' && cp '" + support::SourceDir() +
                                "/demo/MS_LABEL.DAT' '" + folder + "/' && '" SAVED_ARCHIVE "' '" +
                                folder + "' '" + dir.File("tiny.DAT") + "' AB 1 3 1 1" +
                                (old ? " old" : "");
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const Outcome r = Granulog(dir, folder, "rederive all");
    EXPECT_EQ(r.Status, 0) << r.Out << r.Err;
    EXPECT_NE(r.Out.find("3 samples rederived: 0 problems."), std::string::npos) << r.Out;
    EXPECT_EQ(r.Out.find("problem:"), std::string::npos) << r.Out;
    const std::string rule =
        old ? "the archive holds the old rule's volume % of classes 1, 2 and 12"
            : "the archive holds the mended rule's volume % of classes 1, 2 "
              "and 12";
    for (const char* sample : {"sample 1 (AB1)", "sample 2 (AB2)", "sample 3 (AB3)"})
      EXPECT_NE(r.Out.find(std::string("note: ") + sample + ": " + rule), std::string::npos)
          << r.Out;
  }
}

bool StraceWorks() { return std::system("strace -f -o /dev/null true > /dev/null 2>&1") == 0; }

TEST(SavedSampleTools, TheManifestIsReadOnceForAllTheSamplesOfALookUp) {
  if (!StraceWorks()) GTEST_SKIP() << "strace cannot trace here";
  support::TempDir dir;
  const std::string lab = Save(dir, "lab", "AB", 1, 5, true, 1);
  for (const char* args : {"rederive all", "show --reprint AB3"}) {
    SCOPED_TRACE(args);
    // A sanitized program's leak check cannot run under a tracer.
    const Outcome traced =
        RunIn(dir, lab,
              "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
              "strace -f -e trace=open,openat -o '" +
                  dir.File("trace") + "' '" + support::ProgramPath() + "' " + args);
    EXPECT_EQ(traced.Status, 0) << traced.Err;
    const std::string trace = dir.Read("trace").value_or("");
    std::size_t opens = 0;
    for (std::size_t at = 0; (at = trace.find("RAW/MANIFEST.TXT\"", at)) != std::string::npos; ++at)
      ++opens;
    EXPECT_EQ(opens, 1u) << trace;
  }
  EXPECT_EQ(Granulog(dir, lab, "rederive all").Out, "5 samples rederived: 0 problems.\n");
}

// An archive whose reader finds an error: rederive checks the samples it
// could read but fails; the tools that take a sample's record take none.
TEST(SavedSampleTools, AnArchiveWithErrorsIsAProblemForEveryLookUp) {
  support::TempDir dir;
  const std::string lab = Save(dir, "lab", "AB", 1, 3, true, 1);
  std::string index = dir.Read("lab/CLTR.NDX").value_or("");
  dir.Write("lab/CLTR.NDX", index.replace(0, 5, "    2"));  // not the count of 3 samples
  const std::string error = "reads '    2', which is not a count.";
  const Outcome rederived = Granulog(dir, lab, "rederive");
  EXPECT_EQ(rederived.Status, 1);
  EXPECT_EQ(rederived.Out,
            "problem: the archive in . has errors, named on standard error\n"
            "3 samples rederived: 1 problem.\n");
  EXPECT_NE(rederived.Err.find(error), std::string::npos) << rederived.Err;
  for (const char* args : {"show --reprint 1", "analyse --tube 200 1"}) {
    SCOPED_TRACE(args);
    const Outcome r = Granulog(dir, lab, args);
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Out, "");
    EXPECT_NE(r.Err.find(error), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("granulog: .: the archive has errors (named above); no sample is taken"),
              std::string::npos)
        << r.Err;
  }
}

// A new archive begun in a folder whose RAW/ still holds the ties of the
// old one: sample 1 of the new archive was saved while the store could not
// tie it, so the manifest's tie of archive number 1 is the old sample's.
TEST(SavedSampleTools, ARecordWhoseTieDoesNotHoldUpIsRefusedByName) {
  struct Case {
    const char* name;
    const char* letters;  // of the new archive's sample
    int variant;          // its record
    std::string named;    // what the refusal names first
  } cases[] = {
      {"another lab number", "CD", 7, "lab number: archived 'CD1', tied in the raw store to 'AB1'"},
      {"the same lab number, other results", "AB", 9, "class "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    support::TempDir dir;
    const std::string lab = Save(dir, "lab", "AB", 1, 3, true, 1);
    ASSERT_EQ(
        std::system(
            ("mkdir '" + lab + "/old' && mv '" + lab + "'/CLTR.* '" + lab + "/old/'").c_str()),
        0);
    Save(dir, "lab", c.letters, 1, 1, false, c.variant);
    const std::string refused = std::string("granulog: sample 1 (") + c.letters +
                                "1): the raw record tied to it in RAW/MANIFEST.TXT is not the "
                                "one it was saved from: " +
                                c.named;
    for (const char* args : {"show --reprint 1", "analyse --tube 200 1"}) {
      SCOPED_TRACE(args);
      const Outcome r = Granulog(dir, lab, args);
      EXPECT_EQ(r.Status, 1);
      EXPECT_EQ(r.Out, "");
      EXPECT_EQ(r.Err.substr(0, refused.size()), refused) << r.Err;
      EXPECT_NE(r.Err.find("listed by granulog rederive 1\n"), std::string::npos) << r.Err;
    }
    const Outcome rederived = Granulog(dir, lab, "rederive 1");
    EXPECT_EQ(rederived.Status, 1);
    EXPECT_NE(rederived.Out.find(c.named), std::string::npos) << rederived.Out;
  }
}

// A power cut while a tie was written leaves "archive=1" of "archive=12";
// the next save ends the piece. The piece is no tie: sample 1 keeps its
// own record, and sample 12 has none.
TEST(SavedSampleTools, ATieCutShortIsNoTie) {
  support::TempDir dir;
  const std::string lab = Save(dir, "lab", "AB", 1, 12, true, 1);
  const Outcome before = Granulog(dir, lab, "show --reprint 1");
  ASSERT_EQ(before.Status, 0) << before.Err;
  std::string manifest = dir.Read("lab/RAW/MANIFEST.TXT").value_or("");
  manifest.resize(manifest.rfind("archive=12") + 9);
  dir.Write("lab/RAW/MANIFEST.TXT", manifest);
  Save(dir, "lab", "AB", 13, 1, true, 13);

  const std::string cut_tie = "granulog: .: RAW/MANIFEST.TXT line 24: no lab number\n";
  const Outcome first = Granulog(dir, lab, "show --reprint 1");
  EXPECT_EQ(first.Status, 0) << first.Err;
  EXPECT_EQ(first.Out, before.Out);
  EXPECT_EQ(first.Err, cut_tie);
  const Outcome twelfth = Granulog(dir, lab, "show --reprint 12");
  EXPECT_EQ(twelfth.Status, 1);
  EXPECT_EQ(twelfth.Err,
            cut_tie + "granulog: sample 12 (AB12): no record of it in RAW/MANIFEST.TXT\n");
  const Outcome rederived = Granulog(dir, lab, "rederive");
  EXPECT_EQ(rederived.Status, 1);
  EXPECT_EQ(rederived.Out,
            "problem: sample 12 (AB12): no record of it in RAW/MANIFEST.TXT\n"
            "13 samples rederived: 1 problem.\n");
}

}  // namespace

namespace {

// A manifest value made to drive the terminal (it sets the window's title)
// is shown escaped by every tool that names it.
TEST(SavedSampleTools, AManifestValueNeverReachesTheTerminalRaw) {
  support::TempDir dir;
  const std::string lab = Save(dir, "lab", "AB", 1, 1, true, 1);
  std::string manifest = dir.Read("lab/RAW/MANIFEST.TXT").value_or("");
  const std::size_t at = manifest.find("lab=AB1");
  ASSERT_NE(at, std::string::npos) << manifest;
  manifest.replace(at, 7, "lab=\"\\x1B]0;PWN\\x07\"");
  dir.Write("lab/RAW/MANIFEST.TXT", manifest);
  const std::string shown = "tied in the raw store to '\\x1B]0;PWN\\x07'";
  for (const char* args : {"rederive 1", "show --reprint 1", "analyse --tube 200 1"}) {
    SCOPED_TRACE(args);
    const Outcome r = Granulog(dir, lab, args);
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE((r.Out + r.Err).find(shown), std::string::npos) << r.Out << r.Err;
    EXPECT_EQ((r.Out + r.Err).find_first_of("\x1b\x07"), std::string::npos) << r.Out << r.Err;
  }
}

}  // namespace
