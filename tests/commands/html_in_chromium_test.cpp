// The pages in a real browser: headless chromium loads them with no console
// message (a blocked fetch or a script error would log one), lays out the
// table and the picture, and leaves a screenshot in the build folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "support/tmux_session.h"
#include "tool_run.h"

namespace {

namespace fs = std::filesystem;

// Plots the demo table into a fresh folder before each test body, so every test can open pages/
// without depending on another. Without chromium on the path the bodies are skipped, not failed.
class HtmlInChromium : public ::testing::Test {
 protected:
  void SetUp() override {
    chromium_ = tooltest::FindOnPath("chromium");
    if (chromium_.empty()) GTEST_SKIP() << "chromium is not installed (Debian package chromium)";
    // A folder per test: ctest runs them side by side.
    artefacts_ = fs::path(GRANULOG_TEST_ARTEFACTS) / "html" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Clears what an earlier run left, so that an old screenshot or page cannot satisfy the
    // checks.
    fs::remove_all(artefacts_);
    fs::create_directories(artefacts_);
    const tooltest::Ran r =
        tooltest::Granulog({"plot", "--tube", "200", "--html", (artefacts_ / "pages").string(),
                            support::SourceDir() + "/demo/silt_200.csv"});
    ASSERT_EQ(r.Status, 0) << r.Err;
  }

  tooltest::Ran Chromium(const std::vector<std::string>& args) {
    return tooltest::Chromium(chromium_, profile_.Path(), args);
  }

  static std::string Url(const fs::path& p) { return "file://" + fs::absolute(p).string(); }

  std::string chromium_;
  fs::path artefacts_;
  // One profile per fixture object, so browsers of tests running at the same time do not share
  // one.
  support::TempDir profile_;
};

// Console messages of the page, as chromium logs them.
std::vector<std::string> ConsoleLines(const std::string& err) {
  std::vector<std::string> out;
  // The dot does not match a line end, so each match is one log line, whether CONSOLE is followed
  // by a colon or a bracket.
  std::regex line(".*:CONSOLE[:(].*");
  for (auto it = std::sregex_iterator(err.begin(), err.end(), line); it != std::sregex_iterator();
       ++it)
    out.push_back(it->str());
  return out;
}

// Checks the page twice: first the DOM as text, after the browser has parsed it, then a
// screenshot, where the file must exist and exceed 20000 bytes, so that an empty image does not
// pass.
TEST_F(HtmlInChromium, PageLoadsCleanAndHoldsTableAndPicture) {
  const fs::path page = artefacts_ / "pages" / "silt_200.html";
  const tooltest::Ran dom = Chromium({"--dump-dom", Url(page)});
  ASSERT_EQ(dom.Status, 0) << dom.Err;
  EXPECT_EQ(ConsoleLines(dom.Err), std::vector<std::string>{});
  EXPECT_NE(dom.Out.find("<h1>silt_200, tube 200 \xC2\xB5m</h1>"), std::string::npos);
  // Counts the bars by walking the matches to the end iterator; the sample has 12 classes, one bar
  // each.
  std::regex bar("<rect class=\"bar\"");
  EXPECT_EQ(std::distance(std::sregex_iterator(dom.Out.begin(), dom.Out.end(), bar),
                          std::sregex_iterator()),
            12);
  EXPECT_NE(dom.Out.find("<polyline class=\"cumulative\""), std::string::npos);
  EXPECT_NE(dom.Out.find("<td>50.80</td><td>64.00</td>"), std::string::npos);
  EXPECT_NE(dom.Out.find("<th>D50</th><td>16.25</td>"), std::string::npos);

  const tooltest::Ran shot =
      Chromium({"--window-size=1000,2400", "--screenshot=" + (artefacts_ / "silt_200.png").string(),
                Url(page)});
  ASSERT_EQ(shot.Status, 0) << shot.Err;
  ASSERT_TRUE(fs::exists(artefacts_ / "silt_200.png"));
  EXPECT_GT(fs::file_size(artefacts_ / "silt_200.png"), 20000u);
}

// The DOM text alone cannot show that anything has a size. The harness therefore loads the page in
// a frame, counts only rows and bars with a real extent, and writes the result into its own DOM,
// where the dump can be searched for it.
TEST_F(HtmlInChromium, PictureAndTableAreLaidOut) {
  // A test page (never shipped) measures the sample page in a frame.
  const std::string harness =
      "<!DOCTYPE html><html><body><iframe id=f src=\"pages/silt_200.html\" width=1000 "
      "height=2000></iframe>"
      "<pre id=out>pending</pre><script>"
      "document.getElementById('f').onload=function(){"
      "var d=this.contentDocument;var svg=d.querySelector('svg').getBoundingClientRect();"
      "var rows=[].filter.call(d.querySelectorAll('table.classes tbody tr'),function(r){return "
      "r.offsetHeight>0;});"
      "var bars=[].filter.call(d.querySelectorAll('rect.bar'),function(b){var "
      "r=b.getBoundingClientRect();return r.width>0&&r.height>0;});"
      "document.getElementById('out').textContent='svg "
      "'+Math.round(svg.width)+'x'+Math.round(svg.height)"
      "+' rows '+rows.length+' bars '+bars.length;};"
      "</script></body></html>";
  // Must lie beside pages/, because the frame's source is a relative path.
  const fs::path file = artefacts_ / "harness.html";
  { std::ofstream(file) << harness; }
  // Without file access between file URLs the script could not reach the frame's document, and the
  // text would stay "pending". The virtual time budget lets the load handler run before the dump.
  const tooltest::Ran dom = Chromium(
      {"--allow-file-access-from-files", "--virtual-time-budget=10000", "--dump-dom", Url(file)});
  ASSERT_EQ(dom.Status, 0) << dom.Err;
  EXPECT_NE(dom.Out.find("<pre id=\"out\">svg 960x500 rows 12 bars 12</pre>"), std::string::npos)
      << dom.Out;
}

TEST_F(HtmlInChromium, IndexLinksThePage) {
  const tooltest::Ran dom = Chromium({"--dump-dom", Url(artefacts_ / "pages" / "index.html")});
  ASSERT_EQ(dom.Status, 0) << dom.Err;
  EXPECT_EQ(ConsoleLines(dom.Err), std::vector<std::string>{});
  EXPECT_NE(dom.Out.find("<a href=\"silt_200.html\">silt_200</a>"), std::string::npos) << dom.Out;
}

// Opens the picture as a document of its own, so it goes through the strict XML parser instead of
// the forgiving HTML one.
TEST_F(HtmlInChromium, SvgAloneIsWellFormed) {
  const fs::path svg = artefacts_ / "silt_200.svg";
  ASSERT_EQ(
      tooltest::Granulog({"plot", "-o", svg.string(), support::SourceDir() + "/demo/silt_200.csv"})
          .Status,
      0);
  const tooltest::Ran dom = Chromium({"--dump-dom", Url(svg)});
  ASSERT_EQ(dom.Status, 0) << dom.Err;
  // Chromium reports malformed XML as a parsererror element in the DOM, so the exit status alone
  // would not reveal it.
  EXPECT_EQ(dom.Out.find("parsererror"), std::string::npos) << dom.Out;
  EXPECT_NE(dom.Out.find("<polyline class=\"cumulative\""), std::string::npos);
}

}  // namespace
