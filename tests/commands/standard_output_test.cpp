// A tool whose standard output cannot be written (a full disk) says so and
// fails, whatever it printed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "samples.h"
#include "support/tmux_session.h"
#include "tool_run.h"

namespace {

using tooltest::Granulog;

TEST(StandardOutput, AFullDiskFailsEveryTool) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  support::TempDir dir;
  const archive_test::Files archive = archive_test::MakeArchive(3);
  dir.Write("CLTR.NDX", archive.Index);
  dir.Write("CLTR.DAT", archive.Records);
  const std::string demo = support::SourceDir() + "/demo/";
  dir.Write("silt.csv", "lower_um,upper_um,amount\n10,40,100\n");
  const std::vector<std::string> cases[] = {
      {"list"},
      {"list", "--stats"},
      {"show", "1"},
      {"show", "ab2"},
      {"verify"},
      {"settings"},
      {"help"},
      {"help", "export"},
      {"--help"},
      {"--version"},
      {"list", "--help"},
      {"analyse", "--tube", "200", "--labels", demo + "MS_LABEL.DAT", demo + "MSII.DAT"},
      {"analyse", "--tube", "200", "--format", "csv", "--labels", demo + "MS_LABEL.DAT",
       demo + "MSII.DAT"},
      {"export", "--format", "csv"},
      {"export", "--format", "json"},
      {"stats", "silt.csv"},
      {"plot", "1"},
  };
  for (const std::vector<std::string>& args : cases) {
    std::string line;
    for (const std::string& a : args) line += a + " ";
    const tooltest::Ran written = Granulog(args, dir.Path());
    ASSERT_EQ(written.Status, 0) << line << written.Err;
    const tooltest::Ran full = Granulog(args, dir.Path(), "/dev/full");
    EXPECT_EQ(full.Status, 1) << line;
    EXPECT_EQ(full.Err.substr(written.Err.size()),
              "granulog: standard output: No space left on device\n")
        << line << full.Err;
  }
  EXPECT_EQ(dir.Read("CLTR.NDX"), archive.Index);
  EXPECT_EQ(dir.Read("CLTR.DAT"), archive.Records);
}

}  // namespace
