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
