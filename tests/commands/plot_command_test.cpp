// granulog plot, run as a user runs it: an SVG to a file or to standard
// output, HTML pages and their index into a folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/tmux_session.h"
#include "tool_run.h"

namespace {

using tooltest::Granulog;

constexpr const char* kOneClass = "lower_um,upper_um,amount\n10,40,100\n";

TEST(PlotCommand, SvgToAFileOrToStandardOutput) {
  support::TempDir dir;
  dir.Write("one.csv", kOneClass);
  const tooltest::Ran to_file =
      Granulog({"plot", "--tube", "30", "-o", "one.svg", "one.csv"}, dir.Path());
  ASSERT_EQ(to_file.Status, 0) << to_file.Err;
  EXPECT_EQ(to_file.Out, "");
  const std::string svg = dir.Read("one.svg").value_or("");
  EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
  EXPECT_NE(svg.find(">one, tube 30 \xC2\xB5m</text>"), std::string::npos);
  const tooltest::Ran to_out = Granulog({"plot", "--tube", "30", "one.csv"}, dir.Path());
  ASSERT_EQ(to_out.Status, 0) << to_out.Err;
  EXPECT_EQ(to_out.Out, svg);
  // No temporary file is left beside the picture.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
}

TEST(PlotCommand, HtmlPagesAndIndexForABatch) {
  support::TempDir dir;
  dir.Write("a.csv", kOneClass);
  dir.Write("index.csv", kOneClass);
  dir.Write("x&<y>.csv", kOneClass);
  dir.Write("bad.csv", "lower_um,upper_um,amount\n10,5,1\n");
  const tooltest::Ran r = Granulog(
      {"plot", "--html", "out/pages", "a.csv", "bad.csv", "index.csv", "x&<y>.csv"}, dir.Path());
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Err, "granulog: bad.csv:2: the lower edge 10 um is not below the upper edge 5 um\n");
  for (const char* page : {"index.html", "a.html", "index-2.html", "x__y_.html"})
    EXPECT_TRUE(dir.Read(std::string("out/pages/") + page)) << page;
  const std::string index = dir.Read("out/pages/index.html").value_or("");
  EXPECT_NE(index.find("<a href=\"x__y_.html\">x&amp;&lt;y&gt;</a>"), std::string::npos) << index;
  EXPECT_NE(index.find("<a href=\"index-2.html\">index</a>"), std::string::npos);
  EXPECT_EQ(index.find("bad"), std::string::npos);
}

TEST(PlotCommand, UsageErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string err_start;
  };
  const Case cases[] = {
      {{"plot"}, "granulog: plot: SOURCE is required"},
      {{"plot", "a.csv", "b.csv"},
       "granulog: plot: one SOURCE for an SVG; give --html DIR for several"},
      {{"plot", "--tube", "50", "a.csv"}, "granulog: plot: --tube:"},
      {{"plot", "-o", "x.svg", "--html", "d", "a.csv"}, "granulog: plot: "},
  };
  for (const Case& c : cases) {
    const tooltest::Ran r = Granulog(c.args);
    EXPECT_EQ(r.Status, 2) << r.Err;
    EXPECT_EQ(r.Err.rfind(c.err_start, 0), 0u) << r.Err;
  }
}

}  // namespace
