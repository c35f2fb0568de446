// Whatever word names a sample, a tool answers with a message and a status:
// a sample found, "not found" (1) or a wrong command line (2), never an abort.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "samples.h"
#include "support/tmux_session.h"
#include "tool_run.h"

namespace {

using tooltest::Granulog;

TEST(SampleArgument, OddWordsAreNotFoundOrRefused) {
  support::TempDir dir;
  const archive_test::Files archive = archive_test::MakeArchive(2);
  dir.Write("CLTR.NDX", archive.Index);
  dir.Write("CLTR.DAT", archive.Records);
  const std::vector<std::vector<std::string>> tools = {
      {"show"}, {"show", "--reprint"}, {"plot"}, {"analyse", "--tube", "200"}, {"rederive"}};
  const std::string words[] = {"",
                               "-",
                               "+1",
                               "-1",
                               "0",
                               "1e3",
                               " 1",
                               "ab",
                               "--",
                               "0x1",
                               "1 ",
                               "\xff",
                               "000000000000000000000001",
                               "99999999999999999999999999"};
  for (const std::vector<std::string>& tool : tools) {
    for (const std::string& word : words) {
      std::vector<std::string> args = tool;
      args.push_back("--");
      args.push_back(word);
      const tooltest::Ran r = Granulog(args, dir.Path());
      const std::string line = tool[0] + " '" + word + "'";
      EXPECT_TRUE(r.Status == 1 || r.Status == 2) << line << " gave " << r.Status << "\n" << r.Err;
      EXPECT_EQ(r.Err.rfind("granulog: ", 0), 0u) << line << "\n" << r.Err;
      EXPECT_EQ(r.Out, "") << line;
    }
  }
  // The empty word without "--", as a script passes an unset variable.
  const tooltest::Ran empty = Granulog({"show", ""}, dir.Path());
  EXPECT_EQ(empty.Status, 1);
  EXPECT_EQ(empty.Err, "granulog: an empty word names no sample\n");
  // Leading zeros still name an archive number.
  const tooltest::Ran zeros = Granulog({"show", "0002"}, dir.Path());
  EXPECT_EQ(zeros.Status, 0) << zeros.Err;
  EXPECT_NE(zeros.Out.find("Archived sample 2\n"), std::string::npos) << zeros.Out;
}

}  // namespace
