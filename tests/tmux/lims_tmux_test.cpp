// The LIMS drop folder as the bench program fills it: one file per saved
// sample, renamed into place (no temporary file is left), read with the
// LIMS format's own rules. A folder that cannot take the file is one line
// on the screen and an event in the log, and the samples are still saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "run_driver.h"
#include "support/log_events.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kDecision =
    "S - Save the data   R - Reprint  E - Exit (Data no good)   [S] ?";

// Saves a sample per lab number from the capture file in one run; the
// screen as each save is told.
std::vector<std::string> SaveSamples(const support::TempDir& dir,
                                     const std::map<std::string, std::string>& env,
                                     const std::vector<std::string>& labs) {
  dir.Write("MS_LABEL.DAT", wholerun::DemoFile("MS_LABEL.DAT"));
  dir.Write("MSII.DAT", wholerun::DemoFile("MSII.DAT"));
  wholerun::Run run(dir, env);
  std::vector<std::string> screens;
  run.StartUp({"3", "", ""});
  wholerun::Shown shown;
  for (const std::string& lab : labs) {
    shown = run.Describe(shown, {"bench tech", "curator", "CR-42", "P7", "CORE 1", lab, ""});
    run.WaitPrompt(kDecision);
    run.Session().Key("Enter");
    run.Expect("(lab number " + lab + ").");
    screens.push_back(run.Screen());
    run.WaitPrompt("Operator Name: [bench tech]");
    // The next sample asks for its identifier and lab number afresh.
    shown.sample = shown.lab = "PLEASE ENTER";
  }
  run.Answer("Operator Name: [bench tech]", "Q");
  EXPECT_EQ(run.ExitStatus(), 0);
  return screens;
}

// The generic LIMS import's reading: lines of fields split on commas, the
// last field of each "end", no quoting.
std::vector<std::vector<std::string>> LimsLines(const std::string& text) {
  std::vector<std::vector<std::string>> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::istringstream f(line);
    for (std::string field; std::getline(f, field, ',');) fields.push_back(field);
    lines.push_back(fields);
  }
  return lines;
}

TEST(LimsDropAtTheTerminal, EachSaveDropsOneFileRenamedIntoPlace) {
  support::TempDir dir;
  const std::string drop = dir.File("lims");
  fs::create_directory(drop);
  SaveSamples(dir, {{"GRANULOG_LIMS_FOLDER", drop}}, {"AB1", "AB2"});
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(drop)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names, (std::vector<std::string>{"AB1-00001.csv", "AB2-00002.csv"}));
  for (int k = 1; k <= 2; ++k) {
    const std::string text = dir.Read("lims/" + names[k - 1]).value_or("");
    SCOPED_TRACE(text);
    EXPECT_EQ(text.find('"'), std::string::npos);
    const auto lines = LimsLines(text);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[0].size(), lines[1].size());
    EXPECT_EQ(lines[0].front(), "SampleID");
    EXPECT_EQ(lines[0].back(), "end");
    EXPECT_EQ(lines[1].back(), "end");
    EXPECT_EQ(lines[1].front(), "AB" + std::to_string(k));
    const std::vector<std::string> first(lines[0].begin() + 1, lines[0].begin() + 10);
    EXPECT_EQ(first, (std::vector<std::string>{"D10_um", "D50_um", "D90_um", "FW_mean_phi",
                                               "FW_sorting_phi", "sand_pct", "silt_pct", "clay_pct",
                                               "TA_4_um_pct"}));
    EXPECT_EQ(lines[0].size(), 1u + 8u + 12u + 1u);  // the 200 um tube's twelve classes
    // Every value a number with a point, or empty where it cannot be computed
    // (clay: the tube measures from 4 um).
    for (std::size_t i = 1; i + 1 < lines[1].size(); ++i) {
      const std::string& v = lines[1][i];
      if (lines[0][i] == "clay_pct") {
        EXPECT_EQ(v, "");
        continue;
      }
      std::size_t used = 0;
      EXPECT_NO_THROW(std::stod(v, &used)) << lines[0][i];
      EXPECT_EQ(used, v.size()) << lines[0][i] << " = " << v;
    }
  }
  const std::string log = dir.Read("GRANULOG.LOG").value_or("");
  EXPECT_EQ(support::LogEvents(log),
            (std::vector<std::string>{"run-start", "record-received", "sample-saved",
                                      "lims-file-written", "record-received", "sample-saved",
                                      "lims-file-written", "run-end"}));
  // export --format lims of the same archive writes the same files.
  const std::string again = dir.File("again");
  const std::string cmd = "cd '" + dir.Path() + "' && '" + support::ProgramPath() +
                          "' export --format lims -o '" + again + "' 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  for (const std::string& n : names) EXPECT_EQ(dir.Read("again/" + n), dir.Read("lims/" + n)) << n;
}

TEST(LimsDropAtTheTerminal, AnUnwritableFolderIsShownOnceAndTheSamplesAreStillSaved) {
  support::TempDir dir;
  dir.Write("lims", "a file where the drop folder should be");
  const std::vector<std::string> screens =
      SaveSamples(dir, {{"GRANULOG_LIMS_FOLDER", dir.File("lims")}}, {"AB1", "AB2"});
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_NE(screens[0].find("LIMS file of sample 1 not written"), std::string::npos) << screens[0];
  EXPECT_EQ(screens[1].find("LIMS file of sample 2 not written"), std::string::npos) << screens[1];
  EXPECT_EQ(dir.Read("CLTR.DAT").value_or("").size(), 2 * 254u);
  EXPECT_EQ(dir.Read("lims"), "a file where the drop folder should be");
  const std::string log = dir.Read("GRANULOG.LOG").value_or("");
  EXPECT_EQ(
      support::LogEvents(log),
      (std::vector<std::string>{"run-start", "record-received", "sample-saved", "lims-file-failed",
                                "record-received", "sample-saved", "lims-file-failed", "run-end"}))
      << log;
}

}  // namespace
