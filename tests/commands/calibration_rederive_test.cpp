// rederive --kd-factor and --kd through the built program: the factor 1
// gives the archived results exactly, the worked factor moves the sizes,
// the archive and the raw store stay byte for byte, the log holds each
// re-derivation and still verifies.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "full_record_captures.h"
#include "support/tmux_session.h"
#include "tool_run.h"

namespace {

using fullrecordtest::Capture;
using tooltest::Granulog;

// Every file under the folder with its bytes.
std::map<std::string, std::string> Files(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.is_regular_file()) {
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      out[std::filesystem::relative(e.path(), folder).string()] = bytes.str();
    }
  return out;
}

// The value columns of the report line that starts with `what`.
std::vector<std::string> Measure(const std::string& report, const std::string& what) {
  const std::size_t at = report.find("\n  " + what);
  if (at == std::string::npos) return {};
  std::istringstream line(
      report.substr(at + 3 + what.size(), report.find('\n', at + 1) - at - 3 - what.size()));
  std::vector<std::string> cells;
  for (std::string c; line >> c;) cells.push_back(c);
  return cells;
}

class CalibrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("MS_LABEL.DAT", fullrecordtest::SourceFile("demo/MS_LABEL.DAT"));
    fullrecordtest::KeepInStore(dir_.Path(), fullrecordtest::SourceFile("demo/MSII.DAT"), "AB1");
    // Every count in channel 44, whose margins have the geometric mean 20.0 um.
    fullrecordtest::KeepInStore(dir_.Path(), Capture({{13, "173.4574"}, {78 + 44, "5000"}}), "AB2");
  }
  support::TempDir dir_;
};

TEST_F(CalibrationTest, AFactorOfOneGivesTheArchivedResultsExactly) {
  const auto before = Files(dir_.Path());
  const tooltest::Ran r = Granulog({"rederive", "--kd-factor", "1", "all"}, dir_.Path());
  ASSERT_EQ(r.Status, 0) << r.Err << r.Out;
  EXPECT_NE(r.Out.find("sample 1 (AB1): kd-factor=1, Kc 175.3 -> 175.3 (record sha256 "),
            std::string::npos)
      << r.Out;
  std::size_t classes = 0;
  for (std::size_t at = 0; (at = r.Out.find("\n  ", at)) != std::string::npos; ++at) {
    const std::string line = r.Out.substr(at + 1, r.Out.find('\n', at + 1) - at - 1);
    if (line.find("archived") != std::string::npos) continue;
    EXPECT_EQ(line.substr(line.size() - 6), "+0.000") << line;
    classes += line.find(" vol %") != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(classes, 24u);  // 12 classes of each sample
  EXPECT_NE(r.Out.find("\n2 samples rederived with kd-factor=1: 0 problems.\n"), std::string::npos);
  std::map<std::string, std::string> after = Files(dir_.Path());
  after.erase("GRANULOG.LOG");
  EXPECT_EQ(after, before);
}

TEST_F(CalibrationTest, TheWorkedFactorMovesTheSizesAndLeavesEverythingStoredAsItWas) {
  const auto before = Files(dir_.Path());
  const tooltest::Ran r =
      Granulog({"rederive", "--kd-factor", "0.956938", "AB2", "-o", "corrected.csv"}, dir_.Path());
  ASSERT_EQ(r.Status, 0) << r.Err << r.Out;
  // A D50 of 20.0 um becomes 19.139 um; the sorting does not change.
  EXPECT_EQ(Measure(r.Out, "D50 um"), (std::vector<std::string>{"20.000", "19.139", "-0.861"}))
      << r.Out;
  EXPECT_EQ(Measure(r.Out, "sorting phi (Folk-Ward)")[2], "+0.000") << r.Out;
  EXPECT_NE(r.Out.find("Kc 173.4574 -> 165.988 "), std::string::npos) << r.Out;

  // The corrected results as an export, marked with the factor and the time.
  const std::string csv = dir_.Read("corrected.csv").value_or("");
  EXPECT_EQ(csv.rfind("folder,archive_number,lab_number,", 0), 0u) << csv;
  EXPECT_NE(csv.find("\r\n. (rederived kd-factor=0.956938 at 20"), std::string::npos) << csv;
  EXPECT_NE(csv.find(",2,AB2,200,"), std::string::npos) << csv;

  // The archive and the raw store are as they were; the log holds the event.
  std::map<std::string, std::string> after = Files(dir_.Path());
  const std::string log = after["GRANULOG.LOG"];
  after.erase("GRANULOG.LOG");
  after.erase("corrected.csv");
  EXPECT_EQ(after, before);
  EXPECT_NE(log.find(" calibration-rederived kd-factor=0.956938 selection=AB2 archive=2 lab=AB2 "
                     "sha256="),
            std::string::npos)
      << log;
  const tooltest::Ran verified = Granulog({"log", "verify"}, dir_.Path());
  EXPECT_EQ(verified.Status, 0) << verified.Out << verified.Err;
}

TEST_F(CalibrationTest, AnAbsoluteConstantAndTheUsageRules) {
  const tooltest::Ran k =
      Granulog({"rederive", "--kd", "160", "1", "--format", "json", "-o", "k.json"}, dir_.Path());
  ASSERT_EQ(k.Status, 0) << k.Err << k.Out;
  EXPECT_NE(k.Out.find("sample 1 (AB1): kd=160, Kc 175.3 -> 160 "), std::string::npos) << k.Out;
  const nlohmann::json j = nlohmann::json::parse(dir_.Read("k.json").value_or("{}"));
  EXPECT_EQ(j["archive_number"], 1);
  EXPECT_NE(j["folder"].get<std::string>().find("(rederived kd=160 at "), std::string::npos);

  struct Case {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"rederive", "--kd-factor", "0.9", "--kd", "160"}, "excludes"},
      {{"rederive", "--kd-factor", "0"}, "must be a positive number"},
      {{"rederive", "-o", "x.csv"}, "-o and --format go with --kd-factor or --kd"},
      {{"rederive", "--kd-factor", "1", "--format", "sqlite"}, "--format sqlite needs -o FILE"},
      {{"rederive", "--kd-factor", "1", "-o", "CLTR.DAT"}, "CLTR.DAT"},
  };
  for (const Case& c : cases) {
    const tooltest::Ran r = Granulog(c.args, dir_.Path());
    EXPECT_EQ(r.Status, 2) << c.says;
    EXPECT_NE(r.Err.find(c.says), std::string::npos) << r.Err;
  }
}

}  // namespace
