/*
 * Draws the sand, silt and clay shares of the samples as points in a triangle. SharesOf decides
 * which drawn samples have a place; those go into two lists kept in step, one of samples and one
 * of shares, and the common index picks both legend entry and colour. The legend is laid out first
 * because its depth sets the picture's height, but it is written last. TernaryPoint gives unit
 * coordinates, which PageX and PageY turn into page positions.
 */
#include <cmath>

#include "plot/chart_axes.h"
#include "report/report.h"
#include "selection_chart.h"
#include "statistics/number_format.h"

namespace report {
namespace {

using plot::detail::Line;
using plot::detail::N;
using plot::detail::Text;

constexpr double kWidth = 960, kSide = 600, kOriginX = 180, kOriginY = 640;

// The triangle's unit coordinates on the page (y grows downwards).
double PageX(const Point& p) { return kOriginX + p.X * kSide; }
// The sand corner, sqrt(3) / 2 high, lands at about 640 - 520 = 120, below the title.
double PageY(const Point& p) { return kOriginY - p.Y * kSide; }

std::string Path(const Point& a, const Point& b, const std::string& cls) {
  return Line(PageX(a), PageY(a), PageX(b), PageY(b), cls);
}

struct Shares {
  double Sand = 0, Silt = 0, Clay = 0;
};

// Sand, silt and clay of a sample, when all three could be read (its
// classes cover the sizes each of them spans).
std::optional<Shares> SharesOf(const ReportSample& s) {
  const auto& f = s.Drawn->Stats.Fractions;
  std::optional<double> sand, silt, clay;
  for (const statistics::Fraction& x : f) {
    if (x.Name == "sand") sand = x.Percent;
    if (x.Name == "silt") silt = x.Percent;
    if (x.Name == "clay") clay = x.Percent;
  }
  // Three zero shares, as in a sample that is all gravel, fix no point in the triangle.
  if (!sand || !silt || !clay || *sand + *silt + *clay <= 0) return std::nullopt;
  return Shares{*sand, *silt, *clay};
}

}  // namespace

std::string TernarySvg(const std::vector<ReportSample>& samples) {
  const std::vector<const ReportSample*> drawn = detail::Drawn(samples);
  std::vector<const ReportSample*> placed;
  std::vector<Shares> shares;
  for (const ReportSample* s : drawn)
    if (std::optional<Shares> sh = SharesOf(*s)) {
      placed.push_back(s);
      shares.push_back(*sh);
    }
  std::string legend;
  // With five placed samples the legend has two rows and ends at 730 + 32 = 762, so the picture is
  // 772 high.
  const double end = detail::Legend(legend, placed, 80, 880, kOriginY + 90);
  std::string o = detail::Open(kWidth, end + 10, "ternary", "Sand, silt and clay");

  const Point clay{0, 0}, silt{1, 0}, sand{0.5, std::sqrt(3.0) / 2};
  // Lines of equal share every 20 %, each labelled where it meets an edge.
  for (int pct = 20; pct <= 80; pct += 20) {
    const double p = pct;
    o += Path(TernaryPoint(p, 100 - p, 0), TernaryPoint(p, 0, 100 - p), "grid");  // sand
    o += Path(TernaryPoint(0, p, 100 - p), TernaryPoint(100 - p, p, 0), "grid");  // silt
    o += Path(TernaryPoint(100 - p, 0, p), TernaryPoint(0, 100 - p, p), "grid");  // clay
    // The labels sit at one end of their lines: sand on the left edge, silt on the right and clay
    // on the base, where 20 is near the silt corner since the rest there is silt.
    const Point on_left = TernaryPoint(p, 0, 100 - p);
    o += Text(PageX(on_left) - 6, PageY(on_left) + 4, "end", "tick", std::to_string(pct));
    const Point on_right = TernaryPoint(100 - p, p, 0);
    o += Text(PageX(on_right) + 6, PageY(on_right) + 4, "start", "tick", std::to_string(pct));
    const Point on_base = TernaryPoint(0, 100 - p, p);
    o += Text(PageX(on_base), PageY(on_base) + 16, "middle", "tick", std::to_string(pct));
  }
  o += Path(clay, silt, "axis") + Path(silt, sand, "axis") + Path(sand, clay, "axis");
  o += Text(PageX(sand), PageY(sand) - 10, "middle", "axislabel", "Sand %");
  o += Text(PageX(clay) - 10, PageY(clay) + 30, "end", "axislabel", "Clay %");
  o += Text(PageX(silt) + 10, PageY(silt) + 30, "start", "axislabel", "Silt %");

  for (std::size_t k = 0; k < placed.size(); ++k) {
    const Point p = TernaryPoint(shares[k].Sand, shares[k].Silt, shares[k].Clay);
    std::string colour = detail::SeriesStyle(k);
    // "stroke-width:" does not match "stroke:", so the seven characters taken are the colour; the
    // dash that follows for some samples is dropped.
    colour = colour.substr(colour.find("stroke:") + 7, 7);
    o += "<circle class=\"point\" cx=\"" + N(PageX(p)) + "\" cy=\"" + N(PageY(p)) +
         "\" r=\"4.5\" fill=\"" + colour + "\"><title>" +
         plot::EscapeMarkup(ShortName(*placed[k]) + ": sand " +
                            statistics::FixedText(shares[k].Sand, 1) + " %, silt " +
                            statistics::FixedText(shares[k].Silt, 1) + " %, clay " +
                            statistics::FixedText(shares[k].Clay, 1) + " %") +
         "</title></circle>\n";
  }
  // Samples without a class table that could be used are in neither list, so they are not counted
  // here.
  const std::size_t left_out = drawn.size() - placed.size();
  if (left_out > 0)
    o += Text(80, kOriginY + 60, "start", "note",
              std::to_string(left_out) + " of the " + std::to_string(drawn.size()) +
                  " samples are not placed: their classes do not cover the sizes of all three "
                  "fractions (clay below 3.9 \xC2\xB5m, sand from 62.5 \xC2\xB5m).");
  return o + legend + "</svg>\n";
}

}  // namespace report
