/*
 * Draws the selection's distributions over each other in two panels that share one size axis:
 * frequency per phi above, cumulative % finer below. The frequencies are worked out for all
 * samples first, because the upper panel's scale depends on the highest of them. The index into
 * the drawn samples ties together a sample's frequencies, its two curves and their style, so that
 * order must not change in between.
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

// A panel's value axis: grid lines and labels at the left, its name turned.
void ValueAxis(std::string& o, double top, double bottom, double max, double step,
               const std::string& name) {
  // The small slack keeps the top grid line when k * step rounds to just above max, as 3 * 0.2
  // does against 0.6. In the lower panel, max 100 and step 20 give k = 0 to 5, and 60 % lies at y
  // = 600 - 0.6 * 220 = 468.
  for (int k = 0; k * step <= max * (1 + 1e-9); ++k) {
    const double y = bottom - k * step / max * (bottom - top);
    o += Line(kLeft, y, kRight, y, "grid");
    o += Text(kLeft - 6, y + 4, "end", "tick", plot::detail::TickText(k * step));
  }
  o += Line(kLeft, top, kLeft, bottom, "axis");
  o += Line(kRight, top, kRight, bottom, "axis");
  o += "<text transform=\"translate(24," + N((top + bottom) / 2) +
       ") rotate(-90)\" text-anchor=\"middle\" class=\"axislabel\">" + plot::EscapeMarkup(name) +
       "</text>\n";
}

}  // namespace

std::string OverlaySvg(const std::vector<ReportSample>& samples) {
  const std::vector<const ReportSample*> drawn = detail::Drawn(samples);
  const detail::SizeFrame f = detail::FrameOf(drawn, kLeft, kRight);
  constexpr double kTop1 = 80, kBottom1 = 300, kTop2 = 380, kBottom2 = 600;

  // Frequency per phi at each class's mid-point (the geometric mean of its edges).
  std::vector<std::vector<std::pair<double, double>>> freq;
  double highest = 0;
  for (const ReportSample* s : drawn) {
    const statistics::Distribution& d = s->Drawn->Data;
    // Amounts outside the measured classes count in the total, so the shares are of the whole
    // sample and not just of the part drawn.
    double total = d.BelowRange + d.AboveRange;
    for (const auto& c : d.Classes) total += c.Amount;
    std::vector<std::pair<double, double>> line;
    for (const auto& c : d.Classes) {
      // Dividing by the class's width in phi makes classes of unequal width comparable: 5 % in a
      // class a third of a phi wide plots at 15.
      const double per_phi = 100.0 * c.Amount / total / std::log2(c.UpperUm / c.LowerUm);
      line.push_back({std::sqrt(c.LowerUm * c.UpperUm), per_phi});
      highest = std::max(highest, per_phi);
    }
    freq.push_back(std::move(line));
  }
  const plot::detail::ValueScale scale = plot::detail::RoundScale(highest);

  std::string legend;
  // The legend is laid out before the document is opened, because Open needs the height and that
  // depends on where the legend ends. Its markup is appended last.
  const double end = detail::Legend(legend, drawn, kLeft, kRight, kBottom2 + 70);
  std::string o = detail::Open(kWidth, end + 10, "overlay",
                               "Distributions of the " + std::to_string(drawn.size()) +
                                   " samples: frequency and cumulative % finer");
  ValueAxis(o, kTop1, kBottom1, scale.Top, scale.Step, "Volume % per phi");
  ValueAxis(o, kTop2, kBottom2, 100, 20, "Cumulative % finer");
  for (std::size_t k = 0; k < drawn.size(); ++k) {
    const std::string title = "<title>" + plot::EscapeMarkup(ShortName(*drawn[k])) + "</title>";
    o += "<polyline class=\"series frequency\" style=\"" + detail::SeriesStyle(k) + "\" points=\"";
    for (std::size_t i = 0; i < freq[k].size(); ++i)
      o += (i ? " " : "") + N(f.X(freq[k][i].first)) + "," +
           N(kBottom1 - freq[k][i].second / scale.Top * (kBottom1 - kTop1));
    o += "\">" + title + "</polyline>\n";
    o += "<polyline class=\"series cumulative\" style=\"" + detail::SeriesStyle(k) + "\" points=\"";
    const auto cum = detail::CumulativeFiner(drawn[k]->Drawn->Data);
    for (std::size_t i = 0; i < cum.size(); ++i)
      o += (i ? " " : "") + N(f.X(cum[i].first)) + "," +
           N(kBottom2 - cum[i].second / 100.0 * (kBottom2 - kTop2));
    o += "\">" + title + "</polyline>\n";
  }
  f.Draw(o, kTop1, kBottom1);
  f.Draw(o, kTop2, kBottom2);
  o += Text((kLeft + kRight) / 2, kTop1 - 28, "middle", "axislabel", "Size (phi)");
  o += Text((kLeft + kRight) / 2, kBottom2 + 38, "middle", "axislabel", "Size (\xC2\xB5m)");
  if (drawn.empty())
    o += Text(kWidth / 2, (kTop1 + kBottom1) / 2, "middle", "note", "No sample could be drawn.");
  return o + legend + "</svg>\n";
}

}  // namespace report
