// The chart and the pages as text: what they draw and that outside text
// cannot break their markup.
#include "plot/plot.h"

#include <gtest/gtest.h>

#include <regex>

namespace plot {
namespace {

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The TA II classes of the 200 um tube: a third of a phi each.
Sample Silt(const std::string& name = "LB 123") {
  const double edges[] = {4.0,  5.04, 6.35, 8.0,  10.08, 12.7, 16.0,
                          20.2, 25.4, 32.0, 40.3, 50.8,  64.0};
  const double pct[] = {2.1, 3.8, 6.2, 9.4, 12.6, 14.9, 15.3, 13.2, 9.8, 6.5, 4.0, 2.2};
  std::vector<statistics::SizeClass> classes;
  for (int k = 0; k < 12; ++k) classes.push_back({edges[k], edges[k + 1], pct[k]});
  return MakeSample({name, 200.0f},
                    statistics::MakeDistribution(statistics::Basis::Volume, classes));
}

TEST(DistributionSvg, BarsCurveAxesAndMarks) {
  const std::string svg = DistributionSvg(Silt());
  EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
  EXPECT_EQ(Count(svg, "<rect class=\"bar\""), 12u);
  EXPECT_NE(svg.find(">LB 123, tube 200 \xC2\xB5m</text>"), std::string::npos);
  EXPECT_NE(svg.find("Volume % per class (0.333 phi)"), std::string::npos);
  EXPECT_NE(svg.find("Size (\xC2\xB5m)"), std::string::npos);
  EXPECT_NE(svg.find("Size (phi)"), std::string::npos);
  for (const char* mark : {">D10 7.40 \xC2\xB5m<", ">D50 16.2 \xC2\xB5m<", ">D90 35.2 \xC2\xB5m<"})
    EXPECT_NE(svg.find(mark), std::string::npos) << mark;
  // The cumulative curve: a point per class edge, rising from 0 to 100 %.
  std::smatch m;
  ASSERT_TRUE(
      std::regex_search(svg, m, std::regex("<polyline class=\"cumulative\" points=\"([^\"]*)\"")));
  std::vector<std::pair<double, double>> points;
  std::regex point("([0-9.]+),([0-9.]+)");
  const std::string list = m[1].str();
  for (auto it = std::sregex_iterator(list.begin(), list.end(), point);
       it != std::sregex_iterator(); ++it)
    points.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
  ASSERT_EQ(points.size(), 13u);
  for (std::size_t k = 1; k < points.size(); ++k) {
    EXPECT_GT(points[k].first, points[k - 1].first);    // finer on the left
    EXPECT_LE(points[k].second, points[k - 1].second);  // up the page as it rises
  }
  EXPECT_EQ(points.front().second, 370.0);  // 0 % on the bottom line
  EXPECT_EQ(points.back().second, 90.0);    // 100 % on the top line
}

TEST(DistributionSvg, UnequalClassesShowTheirShareperPhi) {
  const Sample s =
      MakeSample({"mixed", std::nullopt},
                 statistics::MakeDistribution(statistics::Basis::Number, {{1, 2, 50}, {2, 8, 50}}));
  const std::string svg = DistributionSvg(s);
  EXPECT_NE(svg.find("Number % per phi"), std::string::npos);
  EXPECT_NE(svg.find("<title>mixed</title>"), std::string::npos);
}

TEST(Markup, OutsideTextCannotBreakThePage) {
  const Sample s = Silt("<script>alert(\"x\")</script> & 'co'");
  const std::string page = SampleHtml(s);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; &#39;co&#39;"),
            std::string::npos);
  EXPECT_EQ(EscapeMarkup("a\x01"
                         "b"),
            "a\xEF\xBF\xBD"
            "b");
  const std::string index = IndexHtml({{&s, "a\"b.html"}});
  EXPECT_NE(index.find("href=\"a&quot;b.html\""), std::string::npos);
  EXPECT_EQ(index.find("<script"), std::string::npos);
}

TEST(SampleHtml, CarriesTableStatisticsAndPictureInline) {
  const std::string page = SampleHtml(Silt());
  EXPECT_NE(page.find("Content-Security-Policy\" content=\"default-src 'none'"), std::string::npos);
  EXPECT_EQ(Count(page, "<svg"), 1u);
  EXPECT_EQ(page.find("src="), std::string::npos);  // nothing fetched
  EXPECT_EQ(page.find("<link"), std::string::npos);
  EXPECT_NE(page.find("<td>50.80</td><td>64.00</td>"), std::string::npos);
  EXPECT_NE(page.find("<th>D[3,2] Sauter mean</th>"), std::string::npos);
  EXPECT_NE(page.find("moderately sorted"), std::string::npos);
  EXPECT_NE(page.find("<th>Lower (\xC2\xB5m)</th>"), std::string::npos);
}

// The picture a sedimentologist expects: who and when in the title, a
// legend, minor ticks, the Wentworth limits, a readable width.
TEST(DistributionSvg, IdentifiersLegendMinorTicksAndWentworthLimits) {
  Sample s = Silt();
  s.Title.SampleId = "CORE 1 10 CM";
  s.Title.Cruise = "CR-42";
  s.Title.Project = "P7";
  s.Title.Date = "2001-03-07";
  const std::string svg = DistributionSvg(s);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(svg, m, std::regex("width=\"([0-9.]+)\"")));
  EXPECT_GE(std::stod(m[1]), 900.0);
  EXPECT_NE(svg.find(">sample CORE 1 10 CM, cruise CR-42, project P7, 2001-03-07</text>"),
            std::string::npos);
  for (const char* legend : {">Cumulative % finer</text>", ">D10, D50, D90</text>",
                             ">Wentworth limits (3.9, 62.5, 2000 \xC2\xB5m)</text>"})
    EXPECT_NE(svg.find(legend), std::string::npos) << legend;
  EXPECT_GE(Count(svg, "class=\"minor\""), 10u);
  // 4 to 64 um: the silt-sand limit at 62.5 um is inside, the clay-silt one at 3.9 is not.
  EXPECT_EQ(Count(svg, "class=\"wentworth\""), 2u);  // the line and the legend
  EXPECT_NE(svg.find(">silt</text>"), std::string::npos);
}

// D10, D50 and D90 a few um apart: their labels never overlap each other
// or leave the chart.
TEST(DistributionSvg, LabelsOfANarrowDistributionDoNotCollide) {
  const double edges[] = {4.0,  5.04, 6.35, 8.0,  10.08, 12.7, 16.0,
                          20.2, 25.4, 32.0, 40.3, 50.8,  64.0};
  for (int peak : {0, 5, 11}) {
    std::vector<statistics::SizeClass> classes;
    for (int k = 0; k < 12; ++k)
      classes.push_back({edges[k], edges[k + 1], k == peak ? 99.0 : 0.1});
    const std::string svg = DistributionSvg(MakeSample(
        {"narrow", 200.0f}, statistics::MakeDistribution(statistics::Basis::Volume, classes)));
    struct Box {
      double x0, x1, y;
    };
    std::vector<Box> boxes;
    std::regex label(
        "<text x=\"([0-9.]+)\" y=\"([0-9.]+)\" text-anchor=\"(start|end)\" "
        "class=\"marklabel\">([^<]*)</text>");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), label);
         it != std::sregex_iterator(); ++it) {
      const double x = std::stod((*it)[1]), w = 6.0 * (*it)[4].length();
      boxes.push_back((*it)[3] == "start" ? Box{x, x + w, std::stod((*it)[2])}
                                          : Box{x - w, x, std::stod((*it)[2])});
    }
    ASSERT_EQ(boxes.size(), 3u) << peak;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_GE(boxes[i].x0, 80.0) << peak;
      EXPECT_LE(boxes[i].x1, 880.0) << peak;
      for (std::size_t j = i + 1; j < boxes.size(); ++j)
        EXPECT_TRUE(std::abs(boxes[i].y - boxes[j].y) >= 12 || boxes[i].x1 <= boxes[j].x0 ||
                    boxes[j].x1 <= boxes[i].x0)
            << peak << ": labels " << i << " and " << j;
    }
  }
}

}  // namespace
}  // namespace plot

namespace plot {
namespace {

// Amounts that do not add up to 100 are shown as given beside the shares
// they become, and the page and the picture say that they were rescaled.
TEST(SampleHtml, SaysSoWhenTheAmountsAreRescaled) {
  const double edges[] = {16.0, 20.2, 25.4, 32.0};
  const double given[] = {14.0, 50.0, 35.92};  // 99.92, as archived texts cut them
  std::vector<statistics::SizeClass> classes;
  for (int k = 0; k < 3; ++k) classes.push_back({edges[k], edges[k + 1], given[k]});
  const Sample s =
      MakeSample({"AB1", 200.0f}, statistics::MakeDistribution(statistics::Basis::Volume, classes));
  const std::string note =
      "The amounts given add up to 99.92, not 100: every percentage shown is a share of that "
      "total, rescaled to 100 %.";
  EXPECT_EQ(s.Notes, std::vector<std::string>{note});
  const std::string page = SampleHtml(s);
  EXPECT_NE(page.find("<th>As given</th><th>Volume %</th>"), std::string::npos) << page;
  EXPECT_NE(page.find("<td>14</td><td>14.01</td><td>14.01</td>"), std::string::npos) << page;
  EXPECT_NE(page.find("<p class=\"note\">" + note + "</p>"), std::string::npos);
  EXPECT_NE(DistributionSvg(s).find("<desc>" + note + "</desc>"), std::string::npos);

  const Sample whole = Silt();
  EXPECT_TRUE(whole.Notes.empty());
  EXPECT_EQ(SampleHtml(whole).find("As given"), std::string::npos);
  EXPECT_EQ(DistributionSvg(whole).find("<desc>"), std::string::npos);
}

}  // namespace
}  // namespace plot
