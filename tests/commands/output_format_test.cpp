// --format across the tools: each takes the words it lists and no other,
// with the same message for a word it does not take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tmux_session.h"
#include "tool_run.h"

namespace {

TEST(OutputFormat, EachToolNamesTheFormatsItTakes) {
  const struct {
    std::vector<std::string> args;  // the tool and what it needs besides --format
    std::string choices;
  } cases[] = {
      {{"analyse", "--tube", "200", "x.dat"}, "{text,csv,json}"},
      {{"stats", "x.csv"}, "{text,csv,json}"},
      {{"channels", "x.dat"}, "{text,csv,json}"},
      {{"merge", "1"}, "{text,csv,json}"},
      {{"qc"}, "{text,csv,json}"},
      {{"replicates"}, "{text,csv,json}"},
      {{"export"}, "{csv,json,sqlite,xlsx,lims}"},
      {{"rederive", "1", "--kd-factor", "1.01"}, "{csv,json,sqlite}"},
  };
  support::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--format", "yaml"});
    const tooltest::Ran r = tooltest::Granulog(args, dir.Path());
    EXPECT_EQ(r.Status, 2);
    EXPECT_EQ(r.Err.substr(0, r.Err.find('\n')),
              "granulog: " + c.args[0] + ": --format: yaml not in " + c.choices);
    // A word is the whole word: no prefix, no other case.
    for (const char* near : {"JSON", "cs", "csv "}) {
      args.back() = near;
      EXPECT_EQ(tooltest::Granulog(args, dir.Path()).Status, 2) << near;
    }
    const tooltest::Ran help = tooltest::Granulog({c.args[0], "--help"}, dir.Path());
    EXPECT_NE(help.Out.find(":" + c.choices), std::string::npos) << help.Out;
  }
}

}  // namespace
