/*
 * Turns a sample's size distribution into one SVG string with bars, a cumulative curve, percentile
 * and Wentworth lines, a size axis in µm and phi, and a legend. MakeSample joins title and classes
 * with the statistics computed from them; DistributionSvg then takes the amounts from the data,
 * and the measured range and the percentiles from the statistics. Amounts are divided by a total
 * that includes what lies outside the range, so the shares are percentages whatever the input adds
 * up to. Elements written later cover earlier ones.
 */
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "plot/chart_axes.h"
#include "plot/plot.h"
#include "statistics/number_format.h"
#include "svg_parts.h"

namespace plot {
namespace {

using detail::N;
using statistics::FixedText;
using statistics::SignificantText;

// The drawing area inside a 960 x 500 picture; the legend below it.
constexpr double kWidth = 960, kHeight = 500;
// The space around the drawing area holds text placed by fixed offsets from these edges: title,
// subtitle and phi axis above, tick labels and turned captions at the sides. A narrower margin
// means checking those offsets.
constexpr double kLeft = 80, kRight = 880, kTop = 90, kBottom = 370;
constexpr double kLegendY = 450;
constexpr double kMarkRow = 14;  // one line of the D10/D50/D90 labels

// Maps data to picture coordinates. X is linear in the logarithm, so equal ratios of size take
// equal widths: in a range of 1 to 100 µm, 10 µm lies halfway, at 480. Sizes must be above zero.
struct Frame {
  double LogFrom, LogTo;  // log10 of the measured range in um
  double Top;             // value at the top of the bar axis
  double X(double um) const {
    return kLeft + (std::log10(um) - LogFrom) / (LogTo - LogFrom) * (kRight - kLeft);
  }
  double BarY(double v) const { return kBottom - v / Top * (kBottom - kTop); }
  // Static because this axis runs from 0 to 100 % in every chart, while BarY depends on Top; 50 %
  // lies at 230.
  static double CumY(double pct) { return kBottom - pct / 100.0 * (kBottom - kTop); }
};

using detail::Line;
using detail::Text;

// The class names are those the drawing code writes; a name changed on one side only loses its
// styling without any error.
std::string Style() {
  return "<style>\n"
         "text{font-family:sans-serif;font-size:12px;fill:#222}\n"
         ".title{font-size:16px;font-weight:bold}\n"
         ".subtitle{font-size:13px;fill:#444}\n"
         ".axis{stroke:#222;stroke-width:1}\n"
         ".minor{stroke:#222;stroke-width:0.6}\n"
         ".grid{stroke:#ccc;stroke-width:0.5}\n"
         ".bar,.swatch{fill:#8fb3d9;stroke:#2f5f8f;stroke-width:0.8}\n"
         ".cumulative{fill:none;stroke:#b03a2e;stroke-width:2}\n"
         ".mark{stroke:#333;stroke-width:1;stroke-dasharray:4 3}\n"
         ".marklabel{font-size:11px}\n"
         ".wentworth{stroke:#6a8f3a;stroke-width:1.2;stroke-dasharray:8 3 2 3}\n"
         ".fraction{font-size:11px;fill:#4a6f1a;paint-order:stroke;stroke:#fff;stroke-width:3}\n"
         "</style>\n";
}

// The text width of a label in the 11 px font, generously.
double LabelWidth(const std::string& text) { return 6.4 * static_cast<double>(text.size()); }

}  // namespace

std::string TitleText(const SampleTitle& t) {
  std::string s = t.Name;
  if (t.TubeDia) s += ", tube " + statistics::ExactText(*t.TubeDia) + " \xC2\xB5m";
  return s;
}

std::string SubtitleText(const SampleTitle& t) {
  std::string s;
  // Skips empty values and puts the comma before each later part, so a missing cruise leaves no
  // gap: "sample 12, project X".
  auto add = [&](const std::string& label, const std::string& value) {
    if (value.empty()) return;
    s += (s.empty() ? "" : ", ") + label + value;
  };
  add("sample ", t.SampleId);
  add("cruise ", t.Cruise);
  add("project ", t.Project);
  add("", t.Date);
  return s;
}

Sample MakeSample(SampleTitle title, statistics::Distribution data) {
  Sample s{std::move(title), std::move(data), {}, {}};
  // Works on `s.Data`, since `data` has been moved from by now.
  s.Stats = statistics::ComputeStatistics(s.Data);
  if (std::optional<std::string> note = statistics::RescaleNote(s.Data)) s.Notes.push_back(*note);
  return s;
}

std::string DistributionSvg(const Sample& s) {
  const statistics::Distribution& d = s.Data;
  const statistics::GrainStatistics& st = s.Stats;
  double total = d.BelowRange + d.AboveRange;
  for (const auto& c : d.Classes) total += c.Amount;

  // Classes of one width in phi show their share; others their share per phi.
  const std::optional<double> width_phi = statistics::CommonWidthPhi(d);
  const bool equal = width_phi.has_value();
  std::vector<double> bar;
  double highest = 0;
  for (const auto& c : d.Classes) {
    const double pct = 100.0 * c.Amount / total;
    // log2 of upper over lower is the class width in phi: 2 to 8 µm is 2 phi wide, so 10 % of the
    // total is drawn as 5 % per phi. Without the division a wide class would look fuller than
    // narrow ones of the same density.
    bar.push_back(equal ? pct : pct / std::log2(c.UpperUm / c.LowerUm));
    highest = std::max(highest, bar.back());
  }
  // Needs the highest bar, so it comes after the loop; the same scale then sets both the bar
  // heights and the grid values.
  const detail::ValueScale scale = detail::RoundScale(highest);
  const Frame f{std::log10(st.RangeFromUm), std::log10(st.RangeToUm), scale.Top};
  const std::string basis = d.Kind == statistics::Basis::Volume ? "Volume" : "Number";
  // Used twice, as the caption of the left axis and as the legend's name for the bars, so both
  // state the same unit.
  const std::string bar_axis =
      basis + (equal ? " % per class (" + FixedText(*width_phi, 3) + " phi)" : " % per phi");

  std::string o;
  o += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + N(kWidth) + "\" height=\"" +
       N(kHeight) + "\" viewBox=\"0 0 " + N(kWidth) + " " + N(kHeight) +
       "\" role=\"img\" class=\"distribution\">\n";
  const std::string subtitle = SubtitleText(s.Title);
  o += "<title>" + EscapeMarkup(TitleText(s.Title)) + "</title>\n";
  // The identifiers, and what a reader must know of the amounts (rescaled
  // to 100 %, classes recovered from an old archive).
  std::string desc = subtitle;
  for (const std::string& n : s.Notes) desc += (desc.empty() ? "" : " ") + n;
  if (!desc.empty()) o += "<desc>" + EscapeMarkup(desc) + "</desc>\n";
  o += Style();
  o += "<rect x=\"0\" y=\"0\" width=\"" + N(kWidth) + "\" height=\"" + N(kHeight) +
       "\" fill=\"#fff\"/>\n";
  o += Text(kWidth / 2, 24, "middle", "title", TitleText(s.Title));
  if (!subtitle.empty()) o += Text(kWidth / 2, 42, "middle", "subtitle", subtitle);

  // Value grid and the two vertical axes, a minor tick between the labelled ones.
  for (int k = 0; k * scale.Step <= scale.Top * (1 + 1e-9); ++k) {
    // Multiplied out afresh for each line, so rounding errors do not add up along the axis.
    const double v = k * scale.Step;
    const double y = f.BarY(v);
    o += Line(kLeft, y, kRight, y, "grid");
    o += Text(kLeft - 6, y + 4, "end", "tick", detail::TickText(v));
    // The half step after the topmost value would lie above the chart, so it is left out.
    if ((k + 0.5) * scale.Step <= scale.Top * (1 + 1e-9))
      o += Line(kLeft - 3, f.BarY(v + scale.Step / 2), kLeft, f.BarY(v + scale.Step / 2), "minor");
  }
  for (int p = 0; p <= 100; p += 20) {
    o += Text(kRight + 6, Frame::CumY(p) + 4, "start", "tick", std::to_string(p));
    o += Line(kRight, Frame::CumY(p), kRight + 5, Frame::CumY(p), "axis");
    if (p < 100) o += Line(kRight, Frame::CumY(p + 10), kRight + 3, Frame::CumY(p + 10), "minor");
  }

  // Bars, finest class on the left.
  for (std::size_t k = 0; k < d.Classes.size(); ++k) {
    // The width written below is x1 - x0, so a class needs its upper limit above its lower one.
    const double x0 = f.X(d.Classes[k].LowerUm), x1 = f.X(d.Classes[k].UpperUm);
    const double y = f.BarY(bar[k]);
    o += "<rect class=\"bar\" x=\"" + N(x0) + "\" y=\"" + N(y) + "\" width=\"" + N(x1 - x0) +
         "\" height=\"" + N(kBottom - y) + "\"><title>" +
         EscapeMarkup(SignificantText(d.Classes[k].LowerUm, 4) + " - " +
                      SignificantText(d.Classes[k].UpperUm, 4) +
                      " \xC2\xB5m: " + FixedText(100.0 * d.Classes[k].Amount / total, 2) + " %") +
         "</title></rect>\n";
  }

  // The cumulative curve, straight between class edges (it is linear in phi).
  o += "<polyline class=\"cumulative\" points=\"";
  // Begins at the share finer than the range, not at zero. With 2 % below, classes of 30 % and 60
  // % and 8 % above, the curve runs 2, 32, 92 and stops short of 100 by what is coarser. The list
  // of classes must not be empty.
  double finer = 100.0 * d.BelowRange / total;
  o += N(f.X(d.Classes.front().LowerUm)) + "," + N(Frame::CumY(finer));
  for (const auto& c : d.Classes) {
    finer += 100.0 * c.Amount / total;
    o += " " + N(f.X(c.UpperUm)) + "," + N(Frame::CumY(finer));
  }
  o += "\"/>\n";

  // The Wentworth limits within the measured range, the fractions named on
  // either side along the foot of the chart.
  for (std::size_t k = 0; k < std::size(kWentworthLimitsUm); ++k) {
    const double um = kWentworthLimitsUm[k];
    // A limit exactly on an edge is dropped as well, since only one of its two fractions would be
    // in the chart.
    if (um <= st.RangeFromUm || um >= st.RangeToUm) continue;
    const double x = f.X(um);
    // Limit k parts kNames[k] from kNames[k + 1], so there must be one name more than there are
    // limits.
    static const char* const kNames[] = {"clay", "silt", "sand", "gravel"};
    o += Line(x, kTop, x, kBottom, "wentworth");
    // A name goes only where it fits inside the chart.
    if (x - 4 - LabelWidth(kNames[k]) >= kLeft)
      o += Text(x - 4, kBottom - 6, "end", "fraction", kNames[k]);
    if (x + 4 + LabelWidth(kNames[k + 1]) <= kRight)
      o += Text(x + 4, kBottom - 6, "start", "fraction", kNames[k + 1]);
  }

  // Size axis below (um), phi axis above, each with minor ticks.
  o += Line(kLeft, kBottom, kRight, kBottom, "axis");
  o += Line(kLeft, kTop, kRight, kTop, "axis");
  o += Line(kLeft, kTop, kLeft, kBottom, "axis");
  o += Line(kRight, kTop, kRight, kBottom, "axis");
  // With more than 12 ticks SizeTicks falls back to the powers of ten, if there are at least two.
  for (double um : detail::SizeTicks(st.RangeFromUm, st.RangeToUm, 12)) {
    const double x = f.X(um);
    o += Line(x, kBottom, x, kBottom + 5, "axis");
    o += Text(x, kBottom + 18, "middle", "tick", detail::TickText(um));
  }
  for (double um : detail::MinorSizeTicks(st.RangeFromUm, st.RangeToUm))
    o += Line(f.X(um), kBottom, f.X(um), kBottom + 3, "minor");
  const double phi_fine = statistics::PhiOf(st.RangeFromUm),
               phi_coarse = statistics::PhiOf(st.RangeToUm);
  // Phi falls as size grows (1000 µm is 0, 62.5 µm is 4), so the coarse end is the lower limit
  // here.
  const std::vector<double> phis = detail::PhiTicks(phi_coarse, phi_fine);
  for (double phi : phis) {
    const double x = f.X(statistics::UmOf(phi));
    o += Line(x, kTop - 5, x, kTop, "axis");
    // Whole values are written without decimals, halves and quarters with two.
    o += Text(x, kTop - 9, "middle", "tick", FixedText(phi, phi == std::floor(phi) ? 0 : 2));
  }
  for (double phi : detail::MinorPhiTicks(phis, phi_coarse, phi_fine)) {
    const double x = f.X(statistics::UmOf(phi));
    o += Line(x, kTop - 3, x, kTop, "minor");
  }
  o += Text((kLeft + kRight) / 2, kBottom + 38, "middle", "axislabel", "Size (\xC2\xB5m)");
  o += Text((kLeft + kRight) / 2, kTop - 28, "middle", "axislabel", "Size (phi)");
  o += "<text transform=\"translate(22," + N((kTop + kBottom) / 2) +
       ") rotate(-90)\" text-anchor=\"middle\" class=\"axislabel\">" + EscapeMarkup(bar_axis) +
       "</text>\n";
  o += "<text transform=\"translate(" + N(kWidth - 22) + "," + N((kTop + kBottom) / 2) +
       ") rotate(90)\" text-anchor=\"middle\" class=\"axislabel\">Cumulative % finer</text>\n";

  // D10, D50, D90: a line each, the label on a row of its own beside it, on
  // the side with room, so that labels of close sizes never overlap.
  int row = 0;
  for (int p : {10, 50, 90}) {
    const statistics::Percentile* at = statistics::FindPercentile(st, p);
    // A percentile without a size gets neither line nor label. It uses up no row either, because
    // `row` moves on only where a label is written.
    if (!at->Um) continue;
    const double x = f.X(*at->Um);
    o += Line(x, kTop, x, kBottom, "mark");
    const std::string label =
        "D" + std::to_string(p) + " " + SignificantText(*at->Um, 3) + " \xC2\xB5m";
    // "D50 12.3 µm" is 12 bytes, as the micro sign takes two, and so 76.8 wide; at x = 850 it
    // would end at 929.8, past kRight (880), and goes to the left of its line.
    const bool left = x + 3 + LabelWidth(label) > kRight;
    o += Text(left ? x - 3 : x + 3, kTop + 14 + kMarkRow * row++, left ? "end" : "start",
              "marklabel", label);
  }

  // The legend.
  double lx = kLeft;
  // `lx` is captured by reference and moved on after each entry. The swatch is built by the caller
  // before the call, so it still uses the position that the label then uses.
  auto entry = [&](const std::string& swatch, const std::string& label) {
    o += swatch;
    o += Text(lx + 28, kLegendY + 4, "start", "legend", label);
    lx += 40 + 6.8 * static_cast<double>(label.size());
  };
  entry("<rect class=\"swatch\" x=\"" + N(lx) + "\" y=\"" + N(kLegendY - 6) +
            "\" width=\"22\" height=\"12\"/>\n",
        bar_axis);
  entry(Line(lx, kLegendY, lx + 22, kLegendY, "cumulative"), "Cumulative % finer");
  entry(Line(lx, kLegendY, lx + 22, kLegendY, "mark"), "D10, D50, D90");
  entry(Line(lx, kLegendY, lx + 22, kLegendY, "wentworth"),
        "Wentworth limits (3.9, 62.5, 2000 \xC2\xB5m)");
  if (st.BelowRangePct > 0 || st.AboveRangePct > 0)
    o += Text(kLeft, kHeight - 12, "start", "note",
              "Outside the measured range: " + FixedText(st.BelowRangePct, 2) + " % finer, " +
                  FixedText(st.AboveRangePct, 2) + " % coarser");
  o += "</svg>\n";
  return o;
}

}  // namespace plot
