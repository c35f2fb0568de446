// The raw store and the event log as the bench program writes them: three
// samples (save, discard, save) over the serial line and from the capture
// file, then the trail read back, checked and used: log verify, rederive
// and the reprinted page. Then the trail tampered with, and the raw store
// made unwritable.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "ports/files.h"
#include "pty_instrument.h"
#include "rawstore/stored_records.h"
#include "run_driver.h"
#include "support/capture_variants.h"
#include "support/log_events.h"
#include "trail/digest.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kRequest = "   Please Send Raw Data - Press PRINT on Multisizer-II";
constexpr const char* kDecision =
    "S - Save the data   R - Reprint  E - Exit (Data no good)   [S] ?";

struct Output {
  int status = -1;
  std::string out, err;
};

// Runs a tool in folder; its output and status (kept outside the folder).
Output Tool(const std::string& folder, const std::string& args) {
  const support::TempDir outputs;
  const std::string cmd = "cd '" + folder + "' && '" + support::ProgramPath() + "' " + args +
                          " </dev/null >'" + outputs.File("out") + "' 2>'" + outputs.File("err") +
                          "'";
  const int status = std::system(cmd.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, outputs.Read("out").value_or(""),
          outputs.Read("err").value_or("")};
}

using support::RecordPart;

std::vector<std::string> Pages(const std::string& printed) {
  std::vector<std::string> pages;
  for (std::size_t from = 0, ff; (ff = printed.find('\f', from)) != std::string::npos;
       from = ff + 1)
    pages.push_back(printed.substr(from, ff + 1 - from));
  return pages;
}

// One sample: its description (lab number AB<k>), the record sent, the
// decision. Returns the values shown for the next sample.
wholerun::Shown Sample(wholerun::Run& run, const wholerun::Shown& shown, int k,
                       const std::string& decision, const std::function<void()>& send) {
  const std::string lab = "AB" + std::to_string(k);
  wholerun::Shown now = run.Describe(
      shown, {k == 1 ? "bench tech" : "", k == 1 ? "curator" : "", k == 1 ? "CR-42" : "",
              k == 1 ? "P7" : "", "CORE " + std::to_string(k), lab, ""});
  send();
  run.WaitPrompt(kDecision);
  if (!decision.empty()) run.Session().Type(decision);
  run.Session().Key("Enter");
  now.sample = "PLEASE ENTER";
  now.lab = "PLEASE ENTER";
  return now;
}

// Checks everything the trail of a save, discard, save run must show.
void CheckTrail(const support::TempDir& dir, const std::vector<std::string>& records) {
  const std::string& folder = dir.Path();
  // Each record kept as received, named by its digest.
  std::vector<std::string> digests;
  for (const std::string& r : records) {
    digests.push_back(trail::Sha256Hex(r));
    EXPECT_EQ(dir.Read("RAW/" + digests.back() + ".raw"), r);
  }
  std::size_t files = 0;
  for (const auto& e : fs::directory_iterator(folder + "/RAW"))
    files += e.path().extension() == ".raw" ? 1 : 0;
  EXPECT_EQ(files, std::set<std::string>(digests.begin(), digests.end()).size());

  platform::Files disk;
  const rawstore::StoredRecords stored = rawstore::StoredRecords::Load(disk, folder);
  EXPECT_TRUE(stored.Problems().empty());
  ASSERT_EQ(stored.Saved().size(), 2u);
  ASSERT_TRUE(stored.ByArchiveNumber(1).has_value());
  ASSERT_TRUE(stored.ByArchiveNumber(2).has_value());
  EXPECT_EQ(stored.ByArchiveNumber(1)->Digest, digests[0]);
  EXPECT_EQ(stored.ByArchiveNumber(1)->LabNumber, "AB1");
  EXPECT_EQ(stored.ByArchiveNumber(2)->Digest, digests[2]);
  const std::string manifest = dir.Read("RAW/MANIFEST.TXT").value_or("");
  EXPECT_NE(manifest.find(" discarded sha256=" + digests[1] + " seq="), std::string::npos)
      << manifest;

  const std::string log = dir.Read("GRANULOG.LOG").value_or("");
  EXPECT_EQ(
      support::LogEvents(log),
      (std::vector<std::string>{"run-start", "record-received", "sample-saved", "record-received",
                                "sample-discarded", "record-received", "sample-saved", "run-end"}))
      << log;
  EXPECT_NE(log.find("sample-saved archive=2 lab=AB3 sha256=" + digests[2]), std::string::npos)
      << log;

  const Output verify = Tool(folder, "log verify");
  EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
  const Output rederive = Tool(folder, "rederive all");
  EXPECT_EQ(rederive.status, 0) << rederive.out << rederive.err;
  EXPECT_EQ(rederive.out, "2 samples rederived: 0 problems.\n");

  // The reprinted pages against what the printer got: pages 1 and 3 (the
  // discarded sample's page is the second).
  const std::vector<std::string> pages = Pages(dir.Read("printer.out").value_or(""));
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(Tool(folder, "show --reprint 1").out, pages[0]);
  EXPECT_EQ(Tool(folder, "show --reprint AB3").out, pages[2]);

  // analyse takes a saved sample by lab number: its kept record, analysed as
  // the file holding the same bytes is.
  dir.Write("third.dat", records[2]);
  const Output by_lab = Tool(folder, "analyse --tube 200 --format csv AB3");
  const Output by_file = Tool(folder, "analyse --tube 200 --format csv third.dat");
  EXPECT_EQ(by_lab.status, 0) << by_lab.err;
  ASSERT_EQ(by_file.status, 0) << by_file.err;
  const std::size_t name_end = by_file.out.find("third.dat");
  ASSERT_NE(name_end, std::string::npos);
  std::string expected = by_file.out;
  expected.replace(name_end, 9, "sample 2 (AB3)");
  EXPECT_EQ(by_lab.out, expected);
}

TEST(TrailAtTheTerminal, SerialSamplesSavedDiscardedSavedAreKeptLoggedAndRederived) {
  support::TempDir dir;
  dir.Write("MS_LABEL.DAT", wholerun::DemoFile("MS_LABEL.DAT"));
  const std::string capture = wholerun::DemoFile("MSII.DAT");
  wholerun::PtyInstrument instrument;
  wholerun::Run run(dir, {{"GRANULOG_COM1", instrument.SlavePath()}});
  ASSERT_NO_FATAL_FAILURE(run.StartUp({"1", "", ""}));
  wholerun::Shown shown;
  std::vector<std::string> kept;
  const char* decisions[] = {"", "E", "S"};
  for (int k = 1; k <= 3; ++k) {
    const std::string sent = support::CaptureVariant(capture, k);
    kept.push_back(RecordPart(sent));
    shown = Sample(run, shown, k, decisions[k - 1], [&] {
      run.WaitPrompt(kRequest);
      instrument.PlayOnNextOpen(sent);
    });
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
  }
  ASSERT_NO_FATAL_FAILURE(run.Answer("Operator Name: [bench tech]", "Q"));
  EXPECT_EQ(run.ExitStatus(), 0);
  CheckTrail(dir, kept);
  const std::string log = dir.Read("GRANULOG.LOG").value_or("");
  EXPECT_NE(log.find("record-received port=COM1 device=" + instrument.SlavePath()),
            std::string::npos)
      << log;
}

TEST(TrailAtTheTerminal, FileSamplesSavedDiscardedSavedKeepTheOneRecordOnce) {
  support::TempDir dir;
  dir.Write("MS_LABEL.DAT", wholerun::DemoFile("MS_LABEL.DAT"));
  const std::string capture = wholerun::DemoFile("MSII.DAT");
  dir.Write("MSII.DAT", capture);
  wholerun::Run run(dir);
  ASSERT_NO_FATAL_FAILURE(run.StartUp({"3", "", ""}));
  wholerun::Shown shown;
  const char* decisions[] = {"S", "e", ""};
  for (int k = 1; k <= 3; ++k) {
    shown = Sample(run, shown, k, decisions[k - 1], [] {});
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
  }
  ASSERT_NO_FATAL_FAILURE(run.Answer("Operator Name: [bench tech]", "Q"));
  EXPECT_EQ(run.ExitStatus(), 0);
  const std::string record = RecordPart(capture);
  CheckTrail(dir, {record, record, record});
  const std::string manifest = dir.Read("RAW/MANIFEST.TXT").value_or("");
  EXPECT_NE(manifest.find(" kept sha256=" + trail::Sha256Hex(record) +
                          " bytes=" + std::to_string(record.size()) + " file=MSII.DAT seq="),
            std::string::npos)
      << manifest;
}

// A folder with one saved sample, written by the bench program from the
// capture file; `env` for the run.
void SaveOneSample(const support::TempDir& dir, const std::map<std::string, std::string>& env) {
  dir.Write("MS_LABEL.DAT", wholerun::DemoFile("MS_LABEL.DAT"));
  dir.Write("MSII.DAT", wholerun::DemoFile("MSII.DAT"));
  wholerun::Run run(dir, env);
  ASSERT_NO_FATAL_FAILURE(run.StartUp({"3", "", ""}));
  run.Describe({}, {"bench tech", "curator", "CR-42", "P7", "CORE 1", "AB1", ""});
  ASSERT_NO_FATAL_FAILURE(run.WaitPrompt(kDecision));
  run.Session().Key("Enter");
  ASSERT_NO_FATAL_FAILURE(run.Answer("Operator Name: [bench tech]", "Q"));
  EXPECT_EQ(run.ExitStatus(), 0);
}

void Edit(const support::TempDir& dir, const std::string& name,
          const std::function<void(std::string&)>& change) {
  std::string bytes = dir.Read(name).value_or("");
  change(bytes);
  dir.Write(name, bytes);
}

TEST(TrailAtTheTerminal, TamperingWithTheRecordTheArchiveOrTheLogIsFoundAndNamed) {
  support::TempDir pristine;
  ASSERT_NO_FATAL_FAILURE(SaveOneSample(pristine, {}));
  const std::string digest = trail::Sha256Hex(RecordPart(wholerun::DemoFile("MSII.DAT")));
  struct Case {
    const char* what;
    const char* tool;
    std::function<void(const support::TempDir&)> tamper;
    std::string named;  // in the tool's output
  };
  const std::vector<Case> cases = {
      {"a byte of the stored record", "rederive all",
       [&](const support::TempDir& d) {
         Edit(d, "RAW/" + digest + ".raw", [](std::string& b) { b[200] ^= 1; });
       },
       "problem: sample 1 (AB1): its raw record RAW/" + digest + ".raw no longer matches"},
      {"a volume % in the archive", "rederive 1",
       [](const support::TempDir& d) {
         Edit(d, "CLTR.DAT", [](std::string& b) { b[110 + 9 * 2 + 5] = '9'; });
       },
       "problem: sample 1 (AB1): class 3 volume %: archived '9"},
      {"a line of the log edited", "log verify",
       [](const support::TempDir& d) {
         Edit(d, "GRANULOG.LOG",
              [](std::string& b) { b.replace(b.find("lab=AB1"), 7, "lab=AB2"); });
       },
       "line 4"},
      {"a line of the log removed", "log verify",
       [](const support::TempDir& d) {
         Edit(d, "GRANULOG.LOG", [](std::string& b) {
           const std::size_t second = b.find('\n') + 1;
           b.erase(second, b.find('\n', second) + 1 - second);
         });
       },
       "line 2"},
      {"two lines of the log swapped", "log verify",
       [](const support::TempDir& d) {
         Edit(d, "GRANULOG.LOG", [](std::string& b) {
           const std::size_t second = b.find('\n') + 1;
           const std::size_t third = b.find('\n', second) + 1;
           const std::size_t fourth = b.find('\n', third) + 1;
           b = b.substr(0, second) + b.substr(third, fourth - third) +
               b.substr(second, third - second) + b.substr(fourth);
         });
       },
       "line 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::TempDir copy;
    fs::copy(pristine.Path(), copy.Path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    EXPECT_EQ(Tool(copy.Path(), c.tool).status, 0);
    c.tamper(copy);
    const Output found = Tool(copy.Path(), c.tool);
    EXPECT_EQ(found.status, 1);
    EXPECT_NE((found.out + found.err).find(c.named), std::string::npos) << found.out << found.err;
  }
}

TEST(TrailAtTheTerminal, AnUnwritableRawStoreIsShownOnceAndTheSampleIsStillSavedAndLogged) {
  support::TempDir dir;
  dir.Write("RAW", "a file where the store's folder should be");
  ASSERT_NO_FATAL_FAILURE(SaveOneSample(dir, {}));
  EXPECT_EQ(dir.Read("RAW"), "a file where the store's folder should be");
  EXPECT_EQ(dir.Read("CLTR.DAT").value_or("").size(), 254u);
  const std::string log = dir.Read("GRANULOG.LOG").value_or("");
  EXPECT_EQ(support::LogEvents(log),
            (std::vector<std::string>{"run-start", "record-received", "sample-saved", "run-end"}))
      << log;
  EXPECT_EQ(Tool(dir.Path(), "log verify").status, 0);
}

TEST(TrailAtTheTerminal, TheRawStoreTurnedOffKeepsNothingAndTheLogGoesOn) {
  support::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(SaveOneSample(dir, {{"GRANULOG_RAW_STORE", "off"}}));
  EXPECT_FALSE(fs::exists(dir.File("RAW")));
  EXPECT_EQ(support::LogEvents(dir.Read("GRANULOG.LOG").value_or("")),
            (std::vector<std::string>{"run-start", "record-received", "sample-saved", "run-end"}));
}

// Short captures at the bench: a capture file that ends before the last
// value is analysed with the values the sample before left (the bench
// warns of it), and the trail keeps the record that analysis really used,
// so the tools recompute, reprint and analyse the saved sample as the bench
// had it.
// The capture cut after its first `values` values (each ends in CR LF).
std::string Cut(const std::string& capture, int values) {
  std::size_t at = 1;
  for (int n = 0; n < values; ++n) at = capture.find("\r\n", at) + 2;
  return capture.substr(0, at);
}

std::string Trimmed(std::string line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
  return line;
}

TEST(ShortCaptures, SavedInOneRunRederiveReprintAndAnalyseAsTheBenchHadThem) {
  support::TempDir dir;
  dir.Write("MS_LABEL.DAT", wholerun::DemoFile("MS_LABEL.DAT"));
  const std::string demo = wholerun::DemoFile("MSII.DAT");
  // A whole record, then two short ones: the second takes its missing
  // values from the first short one, which took its own from the whole one.
  const std::string captures[] = {support::CaptureVariant(demo, 3), Cut(demo, 200),
                                  Cut(support::CaptureVariant(demo, 9), 120)};
  wholerun::Run run(dir);
  ASSERT_NO_FATAL_FAILURE(run.StartUp({"3", "", ""}));
  wholerun::Shown shown;
  std::vector<std::string> screens;  // the results as the bench showed them
  for (int k = 1; k <= 3; ++k) {
    dir.Write("MSII.DAT", captures[k - 1]);
    shown =
        run.Describe(shown, {k == 1 ? "bench tech" : "", "", "", "", "CORE " + std::to_string(k),
                             "AB" + std::to_string(k), k == 1 ? "200" : ""});
    if (k > 1) {
      run.Expect("holds only");
      run.Session().Key("Enter");
    }
    // After the warning, its press-any-key row stays below the prompt.
    run.Expect(kDecision);
    screens.push_back(run.Screen());
    run.Session().Key("Enter");
    shown.sample = "PLEASE ENTER";
    shown.lab = "PLEASE ENTER";
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
  }
  ASSERT_NO_FATAL_FAILURE(run.Answer("Operator Name: [bench tech]", "Q"));
  EXPECT_EQ(run.ExitStatus(), 0);

  const std::string& folder = dir.Path();
  const Output rederived = Tool(folder, "rederive all");
  EXPECT_EQ(rederived.status, 0) << rederived.out << rederived.err;
  EXPECT_EQ(rederived.out, "3 samples rederived: 0 problems.\n");
  const std::vector<std::string> pages = Pages(dir.Read("printer.out").value_or(""));
  ASSERT_EQ(pages.size(), 3u);
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    const Output reprint = Tool(folder, "show --reprint " + std::to_string(k));
    EXPECT_EQ(reprint.status, 0) << reprint.err;
    EXPECT_EQ(reprint.out, pages[static_cast<std::size_t>(k - 1)]);
    // Every row of the result table analyse gives is a row the bench showed.
    const Output analysed = Tool(folder, "analyse --tube 200 " + std::to_string(k));
    EXPECT_EQ(analysed.status, 0) << analysed.err;
    std::istringstream rows(analysed.out);
    int compared = 0;
    bool results = false;  // past the results heading
    for (std::string row; std::getline(rows, row);) {
      row = Trimmed(row);
      results = results || row.find(" RESULTS ") != std::string::npos;
      if (!results || row.empty()) continue;
      EXPECT_NE(screens[static_cast<std::size_t>(k - 1)].find(row), std::string::npos)
          << row << "\n"
          << screens[static_cast<std::size_t>(k - 1)];
      ++compared;
    }
    EXPECT_GT(compared, 0) << analysed.out;
  }
}

}  // namespace
