/*
 * Draws a control chart as one SVG string that carries its own styles. The value range is settled
 * first from the mean, the SD, the points and the certified value; the lambdas `y` and `x` then
 * turn values and run indexes into picture coordinates, and the drawing goes through them.
 * Elements are written from back to front, so the points cover the lines.
 */
#include <algorithm>
#include <cmath>

#include "plot/control_chart.h"
#include "plot/plot.h"
#include "statistics/number_format.h"
#include "svg_parts.h"

namespace plot {
namespace {

using statistics::FixedText;

constexpr double kWidth = 760, kHeight = 440;
constexpr double kLeft = 80, kRight = 680, kTop = 60, kBottom = 370;

std::string N(double v) { return detail::SvgNumber(v); }

using detail::SvgLine;
using detail::SvgText;

// The second word picks the fill colour from the style block in ControlChartSvg, so the two must
// change together. The last return serves a value that is none of the enumerators.
const char* StateClass(PointState s) {
  switch (s) {
    case PointState::InControl:
      return "point in-control";
    case PointState::Warning:
      return "point warning";
    case PointState::Rejected:
      return "point rejected";
  }
  return "point";
}

}  // namespace

std::string ControlChartSvg(const ControlChart& c) {
  // Four SD either side, widened to hold every point and the certified value.
  double lo = c.Mean - 4 * c.Sd, hi = c.Mean + 4 * c.Sd;
  for (const ChartPoint& p : c.Points) {
    lo = std::min(lo, p.Value);
    hi = std::max(hi, p.Value);
  }
  if (c.Certified) {
    lo = std::min(lo, *c.Certified);
    hi = std::max(hi, *c.Certified);
  }
  // Taken once before either end moves, so both get the same margin: mean 100 and SD 2 give 92 to
  // 108, a pad of 0.8, and 91.2 to 108.8.
  const double pad = (hi - lo) * 0.05;
  lo -= pad;
  hi += pad;
  // SVG counts y downward, so `lo` lands on kBottom (370) and `hi` on kTop (60).
  auto y = [&](double v) { return kBottom - (v - lo) / (hi - lo) * (kBottom - kTop); };
  const std::size_t n = c.Points.size();
  // Keeps 20 units free at each end: three points sit at 100, 380 and 660. A single point goes in
  // the middle, which also avoids dividing by n - 1 = 0.
  auto x = [&](std::size_t i) {
    return n <= 1 ? (kLeft + kRight) / 2
                  : kLeft + 20 +
                        static_cast<double>(i) / static_cast<double>(n - 1) * (kRight - kLeft - 40);
  };

  std::string o;
  o += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + N(kWidth) + "\" height=\"" +
       N(kHeight) + "\" viewBox=\"0 0 " + N(kWidth) + " " + N(kHeight) +
       "\" role=\"img\" class=\"control-chart\">\n";
  o += "<title>" + EscapeMarkup(c.Title) + "</title>\n";
  o += "<style>\n"
       "text{font-family:sans-serif;font-size:12px;fill:#222}\n"
       ".title{font-size:16px;font-weight:bold}\n"
       ".axis{stroke:#222;stroke-width:1}\n"
       ".mean{stroke:#222;stroke-width:1.5}\n"
       ".sd1{stroke:#7a9;stroke-width:1;stroke-dasharray:2 3}\n"
       ".sd2{stroke:#d90;stroke-width:1;stroke-dasharray:6 3}\n"
       ".sd3{stroke:#c22;stroke-width:1.2}\n"
       ".certified{stroke:#36c;stroke-width:1;stroke-dasharray:10 4}\n"
       ".series{fill:none;stroke:#888;stroke-width:1}\n"
       ".in-control{fill:#2a7}\n.warning{fill:#e90}\n.rejected{fill:#d22}\n"
       "</style>\n";
  o += "<rect x=\"0\" y=\"0\" width=\"" + N(kWidth) + "\" height=\"" + N(kHeight) +
       "\" fill=\"#fff\"/>\n";
  o += SvgText(kWidth / 2, 28, "middle", "title", c.Title);

  const std::string unit = c.Unit.empty() ? "" : " " + c.Unit;
  for (int k = -3; k <= 3; ++k) {
    const double v = c.Mean + k * c.Sd;
    // The class follows the distance alone, so +2 SD and -2 SD share "sd2". These names are put
    // together here, and a search for "sd2" finds only the style.
    const std::string cls = k == 0 ? "mean" : "sd" + std::to_string(std::abs(k));
    o += SvgLine(kLeft, y(v), kRight, y(v), cls);
    const std::string name =
        k == 0 ? "mean" : (k > 0 ? "+" : "-") + std::to_string(std::abs(k)) + " SD";
    o += SvgText(kRight + 6, y(v) + 4, "start", "limit", name);
    o += SvgText(kLeft - 6, y(v) + 4, "end", "tick", statistics::SignificantText(v, 4));
  }
  if (c.Certified) {
    o += SvgLine(kLeft, y(*c.Certified), kRight, y(*c.Certified), "certified");
    o += SvgText(kLeft + 4, y(*c.Certified) - 4, "start", "limit",
                 "certified " + statistics::SignificantText(*c.Certified, 4) + unit);
  }
  o += SvgLine(kLeft, kBottom, kRight, kBottom, "axis");
  o += SvgLine(kLeft, kTop, kLeft, kBottom, "axis");

  if (n > 1) {
    o += "<polyline class=\"series\" points=\"";
    for (std::size_t i = 0; i < n; ++i)
      o += (i ? " " : "") + N(x(i)) + "," + N(y(c.Points[i].Value));
    o += "\"/>\n";
  }
  // Thins the run numbers: 30 points give 30 / 12 = 2, so 1, 3, 5 up to 29 are labelled, and 30 as
  // the last. Below 24 points each one is labelled.
  const std::size_t label_every = std::max<std::size_t>(1, n / 12);
  for (std::size_t i = 0; i < n; ++i) {
    const ChartPoint& p = c.Points[i];
    // The nested title is what a browser shows when the pointer rests on the point.
    o += "<circle class=\"" + std::string(StateClass(p.State)) + "\" cx=\"" + N(x(i)) + "\" cy=\"" +
         N(y(p.Value)) + "\" r=\"4.5\"><title>" +
         EscapeMarkup(p.Label + (p.Rule.empty() ? "" : " (" + p.Rule + ")")) +
         "</title></circle>\n";
    if (i % label_every == 0 || i + 1 == n)
      o += SvgText(x(i), kBottom + 18, "middle", "tick", std::to_string(i + 1));
  }
  o += SvgText((kLeft + kRight) / 2, kBottom + 40, "middle", "axislabel", "Run");
  // Moving first and turning second rotates the caption about its own anchor, (22, 215), not about
  // the picture's corner.
  o += "<text transform=\"translate(22," + N((kTop + kBottom) / 2) +
       ") rotate(-90)\" text-anchor=\"middle\" class=\"axislabel\">" +
       EscapeMarkup("Measured" + (c.Unit.empty() ? "" : " (" + c.Unit + ")")) + "</text>\n";
  o += "</svg>\n";
  return o;
}

}  // namespace plot
