// The report's drawing as coordinates: the probability axis and the
// ternary diagram against their worked values, the straight line a
// log-normal sample draws, and the page's structure.
#include "report/report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "archive/reader.h"
#include "samples.h"

namespace report {
namespace {

TEST(ProbabilityAxis, StandardNormalQuantilesOfTheWorkedValues) {
  struct Case {
    double pct, z;
  };
  const Case cases[] = {{50.0, 0.0},   {84.13, 1.000},  {15.87, -1.000}, {5.0, -1.645},
                        {95.0, 1.645}, {97.725, 2.000}, {0.1, -3.090},   {99.9, 3.090}};
  for (const Case& c : cases) EXPECT_NEAR(ProbabilityZ(c.pct), c.z, 5e-4) << c.pct;
  // Symmetric, and rising all the way.
  EXPECT_NEAR(ProbabilityZ(30.0), -ProbabilityZ(70.0), 1e-12);
  for (double p = 1.0; p < 99.0; p += 1.0) EXPECT_LT(ProbabilityZ(p), ProbabilityZ(p + 1.0));
}

TEST(TernaryDiagram, SharesStandWhereTheCommonDiagramsPutThem) {
  struct Case {
    double sand, silt, clay, x, y;
  };
  const Case cases[] = {
      {20, 50, 30, 0.600, 0.1732},           // the worked value
      {100, 0, 0, 0.5, std::sqrt(3.0) / 2},  // sand at the apex
      {0, 0, 100, 0.0, 0.0},                 // clay lower left
      {0, 100, 0, 1.0, 0.0},                 // silt lower right
      {0, 50, 50, 0.5, 0.0},
      {2, 5, 3, 0.600, 0.1732},  // shares of their sum, not of 100
  };
  for (const Case& c : cases) {
    const Point p = TernaryPoint(c.sand, c.silt, c.clay);
    EXPECT_NEAR(p.X, c.x, 5e-5) << c.sand << "/" << c.silt << "/" << c.clay;
    EXPECT_NEAR(p.Y, c.y, 5e-5) << c.sand << "/" << c.silt << "/" << c.clay;
  }
}

// An archived sample of the 200 um tube whose volume % per class follow
// the cumulative curve `finer` (% finer at each of the 13 class edges).
exporter::ArchivedSample Archived(int k, const std::vector<double>& finer) {
  archive_test::Written w = archive_test::MakeSample(2 * k - 1);  // odd: the 200 um tube
  for (int j = 1; j <= 12; ++j)
    w.Table[static_cast<std::size_t>(j)].VolumePct = static_cast<float>(
        finer[static_cast<std::size_t>(j)] - finer[static_cast<std::size_t>(j - 1)]);
  return {"arch", archive::ReadSample(k, archive::SampleRecord(w.Sample, w.Stamp, w.Table))};
}

// The class edges of the 200 um tube, as the fixture writes them.
std::vector<double> Edges() {
  archive_test::Written w = archive_test::MakeSample(1);
  std::vector<double> e;
  for (int j = 1; j <= 12; ++j) e.push_back(w.Table[static_cast<std::size_t>(j)].LowerBound);
  e.push_back(e.back() * std::pow(2.0, 1.0 / 3));
  return e;
}

std::vector<std::pair<double, double>> Points(const std::string& svg, const std::string& cls) {
  const std::size_t at = svg.find("class=\"" + cls + "\"");
  const std::size_t from = svg.find("points=\"", at) + 8;
  const std::string list = svg.substr(from, svg.find('"', from) - from);
  std::vector<std::pair<double, double>> out;
  std::regex pair("([0-9.]+),([0-9.]+)");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), pair); it != std::sregex_iterator();
       ++it)
    out.push_back({std::stod((*it)[1]), std::stod((*it)[2])});
  return out;
}

TEST(ProbabilitySvg, ALogNormalSampleIsAStraightLine) {
  // Log-normal in size: % finer is the normal distribution function of
  // phi, here mean 6 phi (15.6 um) and sorting 0.8 phi. The tails beyond
  // the tube's classes go to the first and the last class, so that the
  // curve at every inner edge is the log-normal one.
  std::vector<double> pct;
  for (double um : Edges())
    pct.push_back(50.0 * std::erfc((-std::log2(um / 1000.0) - 6.0) / 0.8 / std::sqrt(2.0)));
  pct.front() = 0.0;
  pct.back() = 100.0;
  const std::vector<ReportSample> samples = {MakeReportSample(Archived(1, pct))};
  ASSERT_TRUE(samples[0].Drawn.has_value());
  const std::vector<std::pair<double, double>> pts =
      Points(ProbabilitySvg(samples), "series cumulative");
  ASSERT_EQ(pts.size(), 11u);  // the inner edges; 0 % and 100 % are off the scale
  // Every point on the line through the first and the last, to the
  // precision of the archive's four characters.
  const auto& a = pts.front();
  const auto& b = pts.back();
  for (std::size_t k = 1; k + 1 < pts.size(); ++k) {
    const double on_line =
        a.second + (pts[k].first - a.first) / (b.first - a.first) * (b.second - a.second);
    EXPECT_NEAR(pts[k].second, on_line, 2.0) << k;
  }
}

TEST(TernarySvg, APointStandsAtItsSharesAndAnUnmeasuredFractionIsSaid) {
  // A distribution over the 30 um tube's classes cannot give sand: it is
  // not placed, and the picture says why.
  archive_test::Written small = archive_test::MakeSample(2);
  const std::vector<ReportSample> unplaced = {MakeReportSample(
      {"arch",
       archive::ReadSample(2, archive::SampleRecord(small.Sample, small.Stamp, small.Table))})};
  const std::string svg = TernarySvg(unplaced);
  EXPECT_EQ(svg.find("<circle"), std::string::npos);
  EXPECT_NE(svg.find("1 of the 1 samples are not placed"), std::string::npos) << svg;
  for (const char* corner : {">Sand %<", ">Silt %<", ">Clay %<"})
    EXPECT_NE(svg.find(corner), std::string::npos) << corner;
}

TEST(ReportHtml, SummaryPicturesPagesAndConventionsInOnePage) {
  std::vector<ReportSample> samples;
  for (int k = 1; k <= 3; ++k) {
    archive_test::Written w = archive_test::MakeSample(k);
    samples.push_back(MakeReportSample(
        {"arch", archive::ReadSample(k, archive::SampleRecord(w.Sample, w.Stamp, w.Table))}));
  }
  // A damaged class table is listed, warned of and not drawn.
  std::string bad = archive_test::RecordWith(4, 110 + 9 * 2, "X.XX");
  samples.push_back(MakeReportSample({"arch", archive::ReadSample(4, bad)}));
  ASSERT_FALSE(samples.back().Drawn.has_value());
  const std::string page = ReportHtml(samples, DrawPictures(samples), "project SHELF MUD of arch");
  auto count = [&](const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = page.find(what); at != std::string::npos; at = page.find(what, at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(count("<section class=\"sample\""), 4u);
  EXPECT_EQ(count("<svg"), 4u + 3u);  // the selection's four pictures, one per drawn sample
  EXPECT_EQ(count("<tr><td><a href=\"#sample-"), 4u);
  EXPECT_NE(page.find("cannot be read: not drawn"), std::string::npos);
  EXPECT_NE(page.find("@page{size:A4"), std::string::npos);
  EXPECT_NE(page.find("break-before:page"), std::string::npos);
  EXPECT_NE(page.find("<h2 id=\"conventions\">Conventions</h2>"), std::string::npos);
  EXPECT_EQ(page.find("src="), std::string::npos);  // nothing fetched
  EXPECT_EQ(page.find("<script"), std::string::npos);
  // The sample's texts are the archive's code page 437 shown in UTF-8.
  EXPECT_NE(page.find("CORE 1 \xC3\xA9T\xC3\x89"), std::string::npos);
}

}  // namespace
}  // namespace report
