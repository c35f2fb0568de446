#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "chart_axes.h"
#include "plot/plot.h"
#include "statistics/number_format.h"
#include "svg_parts.h"

namespace plot {
namespace {

using statistics::FixedText;
using statistics::SignificantText;

// The drawing area inside a 760 x 440 picture.
constexpr double kWidth = 760, kHeight = 440;
constexpr double kLeft = 80, kRight = 680, kTop = 90, kBottom = 370;

std::string N(double v) { return detail::SvgNumber(v); }

// A tick value as short as it reads: 0.5, 2, 10, 1.2.
std::string Tick(double v) { return statistics::ExactText(std::round(v * 1e6) / 1e6); }

struct Frame {
  double LogFrom, LogTo;  // log10 of the measured range in um
  double Top;             // value at the top of the bar axis
  double X(double um) const {
    return kLeft + (std::log10(um) - LogFrom) / (LogTo - LogFrom) * (kRight - kLeft);
  }
  double BarY(double v) const { return kBottom - v / Top * (kBottom - kTop); }
  static double CumY(double pct) { return kBottom - pct / 100.0 * (kBottom - kTop); }
};

using detail::SvgLine;
using detail::SvgText;

std::string Style() {
  return "<style>\n"
         "text{font-family:sans-serif;font-size:12px;fill:#222}\n"
         ".title{font-size:16px;font-weight:bold}\n"
         ".axis{stroke:#222;stroke-width:1}\n"
         ".grid{stroke:#ccc;stroke-width:0.5}\n"
         ".bar{fill:#8fb3d9;stroke:#2f5f8f;stroke-width:0.8}\n"
         ".cumulative{fill:none;stroke:#b03a2e;stroke-width:2}\n"
         ".mark{stroke:#333;stroke-width:1;stroke-dasharray:4 3}\n"
         ".marklabel{font-size:11px}\n"
         "</style>\n";
}

}  // namespace

std::string TitleText(const SampleTitle& t) {
  std::string s = t.Name;
  if (t.TubeDia) s += ", tube " + statistics::ExactText(*t.TubeDia) + " \xC2\xB5m";
  return s;
}

Sample MakeSample(SampleTitle title, statistics::Distribution data) {
  Sample s{std::move(title), std::move(data), {}, {}};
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
    bar.push_back(equal ? pct : pct / std::log2(c.UpperUm / c.LowerUm));
    highest = std::max(highest, bar.back());
  }
  const detail::ValueScale scale = detail::RoundScale(highest);
  const Frame f{std::log10(st.RangeFromUm), std::log10(st.RangeToUm), scale.Top};
  const std::string basis = d.Kind == statistics::Basis::Volume ? "Volume" : "Number";
  const std::string bar_axis =
      basis + (equal ? " % per class (" + FixedText(*width_phi, 3) + " phi)" : " % per phi");

  std::string o;
  o += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + N(kWidth) + "\" height=\"" +
       N(kHeight) + "\" viewBox=\"0 0 " + N(kWidth) + " " + N(kHeight) +
       "\" role=\"img\" class=\"distribution\">\n";
  o += "<title>" + EscapeMarkup(TitleText(s.Title)) + "</title>\n";
  if (!s.Notes.empty()) {
    std::string desc;
    for (const std::string& n : s.Notes) desc += (desc.empty() ? "" : " ") + n;
    o += "<desc>" + EscapeMarkup(desc) + "</desc>\n";
  }
  o += Style();
  o += "<rect x=\"0\" y=\"0\" width=\"" + N(kWidth) + "\" height=\"" + N(kHeight) +
       "\" fill=\"#fff\"/>\n";
  o += SvgText(kWidth / 2, 24, "middle", "title", TitleText(s.Title));

  // Value grid and the two vertical axes.
  for (int k = 0; k * scale.Step <= scale.Top * (1 + 1e-9); ++k) {
    const double v = k * scale.Step;
    const double y = f.BarY(v);
    o += SvgLine(kLeft, y, kRight, y, "grid");
    o += SvgText(kLeft - 6, y + 4, "end", "tick", Tick(v));
  }
  for (int p = 0; p <= 100; p += 20)
    o += SvgText(kRight + 6, Frame::CumY(p) + 4, "start", "tick", std::to_string(p));

  // Bars, finest class on the left.
  for (std::size_t k = 0; k < d.Classes.size(); ++k) {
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
  double finer = 100.0 * d.BelowRange / total;
  o += N(f.X(d.Classes.front().LowerUm)) + "," + N(Frame::CumY(finer));
  for (const auto& c : d.Classes) {
    finer += 100.0 * c.Amount / total;
    o += " " + N(f.X(c.UpperUm)) + "," + N(Frame::CumY(finer));
  }
  o += "\"/>\n";

  // Size axis below (um), phi axis above.
  o += SvgLine(kLeft, kBottom, kRight, kBottom, "axis");
  o += SvgLine(kLeft, kTop, kRight, kTop, "axis");
  o += SvgLine(kLeft, kTop, kLeft, kBottom, "axis");
  o += SvgLine(kRight, kTop, kRight, kBottom, "axis");
  for (double um : detail::SizeTicks(st.RangeFromUm, st.RangeToUm, 12)) {
    const double x = f.X(um);
    o += SvgLine(x, kBottom, x, kBottom + 5, "axis");
    o += SvgText(x, kBottom + 18, "middle", "tick", Tick(um));
  }
  const double phi_fine = statistics::PhiOf(st.RangeFromUm),
               phi_coarse = statistics::PhiOf(st.RangeToUm);
  for (double phi : detail::PhiTicks(phi_coarse, phi_fine)) {
    const double x = f.X(statistics::UmOf(phi));
    o += SvgLine(x, kTop - 5, x, kTop, "axis");
    o += SvgText(x, kTop - 9, "middle", "tick", FixedText(phi, phi == std::floor(phi) ? 0 : 2));
  }
  o += SvgText((kLeft + kRight) / 2, kBottom + 38, "middle", "axislabel", "Size (\xC2\xB5m)");
  o += SvgText((kLeft + kRight) / 2, kTop - 28, "middle", "axislabel", "Size (phi)");
  o += "<text transform=\"translate(22," + N((kTop + kBottom) / 2) +
       ") rotate(-90)\" text-anchor=\"middle\" class=\"axislabel\">" + EscapeMarkup(bar_axis) +
       "</text>\n";
  o += "<text transform=\"translate(" + N(kWidth - 22) + "," + N((kTop + kBottom) / 2) +
       ") rotate(90)\" text-anchor=\"middle\" class=\"axislabel\">Cumulative % finer</text>\n";

  // D10, D50, D90.
  int row = 0;
  for (int p : {10, 50, 90}) {
    const statistics::Percentile* at = statistics::FindPercentile(st, p);
    if (!at->Um) continue;
    const double x = f.X(*at->Um);
    o += SvgLine(x, kTop, x, kBottom, "mark");
    const bool right_half = x > (kLeft + kRight) / 2;
    o += SvgText(right_half ? x - 3 : x + 3, kTop + 14 + 14 * row++, right_half ? "end" : "start",
                 "marklabel",
                 "D" + std::to_string(p) + " " + SignificantText(*at->Um, 3) + " \xC2\xB5m");
  }
  if (st.BelowRangePct > 0 || st.AboveRangePct > 0)
    o += SvgText(kLeft, kHeight - 8, "start", "note",
                 "Outside the measured range: " + FixedText(st.BelowRangePct, 2) + " % finer, " +
                     FixedText(st.AboveRangePct, 2) + " % coarser");
  o += "</svg>\n";
  return o;
}

}  // namespace plot
