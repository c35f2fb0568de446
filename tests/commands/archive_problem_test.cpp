// The archive's damage named by the tools that read it: on standard error,
// its texts in UTF-8 as verify shows them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "samples.h"
#include "support/tmux_session.h"
#include "tool_run.h"

namespace {

using tooltest::Granulog;

TEST(ArchiveProblem, TextsOfADamagedFieldAreShownInUtf8) {
  support::TempDir dir;
  archive_test::Files archive = archive_test::MakeArchive(2);
  // Code page 437 letters (e acute, E acute, sharp s) and a control byte in
  // the operator of sample 2.
  archive.Records =
      archive_test::MakeArchive(1).Records + archive_test::RecordWith(2, 78, "\x82t\x90\xe1\x01");
  dir.Write("CLTR.NDX", archive.Index);
  dir.Write("CLTR.DAT", archive.Records);
  const std::string shown = "operator: '\xC3\xA9t\xC3\x89\xC3\x9F\\x01";
  const tooltest::Ran verify = Granulog({"verify"}, dir.Path());
  ASSERT_NE(verify.Out.find(shown), std::string::npos) << verify.Out;
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"list"}, {"show", "2"}, {"export", "--format", "csv"}, {"plot", "2"}}) {
    const tooltest::Ran r = Granulog(args, dir.Path());
    EXPECT_EQ(r.Status, 1) << args[0];  // plot draws what it could read, and says so
    EXPECT_NE(r.Err.find("granulog: .: CLTR.DAT record 2 (sample 2), " + shown), std::string::npos)
        << args[0] << "\n"
        << r.Err;
    EXPECT_EQ(r.Err.find('\x82'), std::string::npos) << args[0];
  }
}

}  // namespace
