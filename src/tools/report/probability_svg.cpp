/*
 * Draws the cumulative curves with percentages placed at their normal quantiles, on the size frame
 * shared by the selection's charts. Y turns a percentage into a height for both the grid and the
 * curves, so the two cannot drift apart. The legend is laid out first because its end sets the
 * document's height.
 */
#include <cmath>

#include "plot/chart_axes.h"
#include "report/report.h"
#include "selection_chart.h"

namespace report {
namespace {

using plot::detail::Line;
using plot::detail::N;
using plot::detail::Text;

constexpr double kWidth = 960, kLeft = 80, kRight = 880, kTop = 80, kBottom = 560;
// The axis runs from 0.1 % to 99.9 %; points beyond are left out.
constexpr double kLowest = 0.1, kHighest = 99.9;

// Scales z linearly between the axis ends: 0.1 % falls on kBottom, 99.9 % on kTop, and 50 % (z =
// 0) midway at y = 320.
double Y(double pct) {
  const double z0 = ProbabilityZ(kLowest), z1 = ProbabilityZ(kHighest);
  return kBottom - (ProbabilityZ(pct) - z0) / (z1 - z0) * (kBottom - kTop);
}

}  // namespace

std::string ProbabilitySvg(const std::vector<ReportSample>& samples) {
  const std::vector<const ReportSample*> drawn = detail::Drawn(samples);
  const detail::SizeFrame f = detail::FrameOf(drawn, kLeft, kRight);
  std::string legend;
  const double end = detail::Legend(legend, drawn, kLeft, kRight, kBottom + 70);
  std::string o =
      detail::Open(kWidth, end + 10, "probability", "Cumulative curves on a probability scale");
  for (double p :
       {0.1, 1.0, 2.0, 5.0, 10.0, 16.0, 25.0, 50.0, 75.0, 84.0, 90.0, 95.0, 98.0, 99.0, 99.9}) {
    o += Line(kLeft, Y(p), kRight, Y(p), "grid");
    o += Text(kLeft - 6, Y(p) + 4, "end", "tick", plot::detail::TickText(p));
  }
  o += Line(kLeft, kTop, kLeft, kBottom, "axis");
  o += Line(kRight, kTop, kRight, kBottom, "axis");
  for (std::size_t k = 0; k < drawn.size(); ++k) {
    o += "<polyline class=\"series cumulative\" style=\"" + detail::SeriesStyle(k) + "\" points=\"";
    // Tracks the first point written, not the first of the curve, since leading points may be
    // skipped.
    bool first = true;
    for (const auto& [um, pct] : detail::CumulativeFiner(drawn[k]->Drawn->Data)) {
      // This must precede Y: ProbabilityZ searches from -10 to 10 and would give about -10 for 0
      // %, far below the frame.
      if (pct < kLowest || pct > kHighest) continue;
      o += (first ? "" : " ") + N(f.X(um)) + "," + N(Y(pct));
      first = false;
    }
    o += "\"><title>" + plot::EscapeMarkup(ShortName(*drawn[k])) + "</title></polyline>\n";
  }
  f.Draw(o, kTop, kBottom);
  o += Text((kLeft + kRight) / 2, kTop - 28, "middle", "axislabel", "Size (phi)");
  o += Text((kLeft + kRight) / 2, kBottom + 38, "middle", "axislabel", "Size (\xC2\xB5m)");
  o += "<text transform=\"translate(24," + N((kTop + kBottom) / 2) +
       ") rotate(-90)\" text-anchor=\"middle\" class=\"axislabel\">Cumulative % finer "
       "(probability scale)</text>\n";
  return o + legend + "</svg>\n";
}

}  // namespace report
