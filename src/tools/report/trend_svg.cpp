/*
 * Plots the median size and the sorting of the drawn samples in two panels, one above the other,
 * in selection order. A first pass over the samples finds the value ranges that set the panels'
 * scales, and a second one places the points on them. Both panels share one x per sample, so its
 * two points stand in line. A missing value leaves out its point, and the line joins the
 * neighbours across the gap.
 */
#include <algorithm>
#include <cmath>

#include "plot/chart_axes.h"
#include "report/report.h"
#include "selection_chart.h"

namespace report {
namespace {

using plot::detail::Line;
using plot::detail::N;
using plot::detail::Text;

constexpr double kWidth = 960, kLeft = 80, kRight = 880;

// From lies on the Bottom line and To on the Top line, and the two must differ. With D50 from 1 to
// 3 (10 to 1000 um) between 70 and 270, 100 um is at 170.
struct Panel {
  double Top, Bottom;
  double From, To;  // the value axis (log10 of um for D50)
  double Y(double v) const { return Bottom - (v - From) / (To - From) * (Bottom - Top); }
};

}  // namespace

std::string TrendSvg(const std::vector<ReportSample>& samples) {
  const std::vector<const ReportSample*> drawn = detail::Drawn(samples);
  const std::size_t n = drawn.size();
  // Twenty units stay free at either end: five samples stand at 100, 290, 480, 670 and 860. A
  // single one goes to the middle, which also avoids dividing by n - 1 = 0.
  auto x = [&](std::size_t k) {
    return n <= 1 ? (kLeft + kRight) / 2
                  : kLeft + 20 +
                        static_cast<double>(k) / static_cast<double>(n - 1) * (kRight - kLeft - 40);
  };
  // D50 on a log axis of whole decades, sorting on a linear one from 0.
  double lo = 1e300, hi = 0, top_sorting = 0;
  for (const ReportSample* s : drawn) {
    if (const auto* d50 = statistics::FindPercentile(s->Drawn->Stats, 50); d50->Um) {
      lo = std::min(lo, *d50->Um);
      hi = std::max(hi, *d50->Um);
    }
    if (s->Drawn->Stats.Graphic.Computed)
      top_sorting = std::max(top_sorting, s->Drawn->Stats.Graphic.SortingPhi);
  }
  if (hi == 0) lo = 1, hi = 100;
  // Widened to whole decades, and to at least one: 63 to 410 um gives 10 to 1000, and a lone 100
  // um gives 100 to 1000.
  const Panel d50{70, 270, std::floor(std::log10(lo)),
                  std::max(std::ceil(std::log10(hi)), std::floor(std::log10(lo)) + 1)};
  const plot::detail::ValueScale sorting_scale =
      plot::detail::RoundScale(std::max(top_sorting, 0.5));
  const Panel sorting{320, 520, 0, sorting_scale.Top};

  std::string o = detail::Open(kWidth, 660, "trend", "D50 and sorting down the selection");
  for (double e = d50.From; e <= d50.To + 1e-9; e += 1) {
    o += Line(kLeft, d50.Y(e), kRight, d50.Y(e), "grid");
    o += Text(kLeft - 6, d50.Y(e) + 4, "end", "tick", plot::detail::TickText(std::pow(10.0, e)));
    for (int m = 2; m <= 9 && e < d50.To; ++m)
      o += Line(kLeft - 3, d50.Y(e + std::log10(m)), kLeft, d50.Y(e + std::log10(m)), "minor");
  }
  // Multiplying keeps rounding errors from adding up, and the slack keeps the top line where k *
  // Step comes out a hair above Top, as 3 * 0.1 does above 0.3.
  for (int k = 0; k * sorting_scale.Step <= sorting_scale.Top * (1 + 1e-9); ++k) {
    const double v = k * sorting_scale.Step;
    o += Line(kLeft, sorting.Y(v), kRight, sorting.Y(v), "grid");
    o += Text(kLeft - 6, sorting.Y(v) + 4, "end", "tick", plot::detail::TickText(v));
  }
  for (const Panel* p : {&d50, &sorting}) {
    o += Line(kLeft, p->Top, kLeft, p->Bottom, "axis") +
         Line(kLeft, p->Bottom, kRight, p->Bottom, "axis");
  }
  o += "<text transform=\"translate(24,170) rotate(-90)\" text-anchor=\"middle\" "
       "class=\"axislabel\">D50 (\xC2\xB5m)</text>\n";
  o += "<text transform=\"translate(24,420) rotate(-90)\" text-anchor=\"middle\" "
       "class=\"axislabel\">Sorting (phi)</text>\n";

  std::string d50_points, sorting_points;
  // Labels every `step` samples, so that no two overlap.
  const std::size_t step =
      n == 0 ? 1
             : std::max<std::size_t>(
                   1, static_cast<std::size_t>(std::ceil(13.0 * n / (kRight - kLeft - 40))));
  for (std::size_t k = 0; k < n; ++k) {
    const statistics::GrainStatistics& st = drawn[k]->Drawn->Stats;
    const std::string name = ShortName(*drawn[k]);
    if (const auto* at = statistics::FindPercentile(st, 50); at->Um) {
      const double y = d50.Y(std::log10(*at->Um));
      d50_points += (d50_points.empty() ? "" : " ") + N(x(k)) + "," + N(y);
      o += "<circle class=\"point\" cx=\"" + N(x(k)) + "\" cy=\"" + N(y) +
           "\" r=\"3\" fill=\"#1f77b4\"><title>" + plot::EscapeMarkup(name) + "</title></circle>\n";
    }
    if (st.Graphic.Computed) {
      const double y = sorting.Y(st.Graphic.SortingPhi);
      sorting_points += (sorting_points.empty() ? "" : " ") + N(x(k)) + "," + N(y);
      o += "<circle class=\"point\" cx=\"" + N(x(k)) + "\" cy=\"" + N(y) +
           "\" r=\"3\" fill=\"#d62728\"><title>" + plot::EscapeMarkup(name) + "</title></circle>\n";
    }
    // A label needs 13 units across: 100 samples on 760 units give ceil(1300 / 760) = 2, so every
    // second one is labelled.
    if (k % step == 0) {
      o += Line(x(k), sorting.Bottom, x(k), sorting.Bottom + 4, "axis");
      std::string label = name.size() > 18 ? name.substr(0, 17) + "\xE2\x80\xA6" : name;
      o += "<text transform=\"translate(" + N(x(k) + 4) + "," + N(sorting.Bottom + 12) +
           ") rotate(60)\" text-anchor=\"start\" class=\"legend\">" + plot::EscapeMarkup(label) +
           "</text>\n";
    }
  }
  // The inline stroke overrides the axis colour, while the class still supplies fill:none; without
  // that the line would be filled as an area.
  o += "<polyline class=\"axis\" style=\"stroke:#1f77b4\" points=\"" + d50_points + "\"/>\n";
  o += "<polyline class=\"axis\" style=\"stroke:#d62728\" points=\"" + sorting_points + "\"/>\n";
  return o + "</svg>\n";
}

}  // namespace report
