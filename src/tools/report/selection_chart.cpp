/*
 * Supplies the pieces from which pictures of several samples are put together as SVG text. A
 * sample's position in the list given to Legend picks its stroke, so a chart has to number its
 * samples from that same list for colours and names to agree. FrameOf finds the size range that
 * covers the samples, and the SizeFrame it returns turns micrometres into page positions.
 */
#include "selection_chart.h"

#include <algorithm>
#include <cmath>

#include "plot/chart_axes.h"
#include "statistics/number_format.h"

namespace report::detail {

using plot::detail::Line;
using plot::detail::N;
using plot::detail::Text;

// After twenty samples the styles repeat: k = 12 is the third colour dashed, and k = 20 looks like
// k = 0. TernarySvg cuts the colour out of this string, so it must stay seven characters long
// after "stroke:".
std::string SeriesStyle(std::size_t k) {
  static const char* const kColours[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e",
                                         "#8c564b", "#e377c2", "#17becf", "#7f7f7f", "#bcbd22"};
  std::string s = "fill:none;stroke-width:1.5;stroke:" + std::string(kColours[k % 10]);
  if ((k / 10) % 2 == 1) s += ";stroke-dasharray:6 3";
  return s;
}

// The pointers lead into samples, which must outlive the result and not be resized meanwhile.
std::vector<const ReportSample*> Drawn(const std::vector<ReportSample>& samples) {
  std::vector<const ReportSample*> out;
  for (const ReportSample& s : samples)
    if (s.Drawn) out.push_back(&s);
  return out;
}

double Legend(std::string& svg, const std::vector<const ReportSample*>& drawn, double left,
              double right, double y) {
  constexpr double kEntry = 200, kRow = 16;
  // At least one column, since k is divided by it below. From 80 to 880 there is room for 800 /
  // 200 = 4, and five samples then take two rows.
  const std::size_t columns =
      std::max<std::size_t>(1, static_cast<std::size_t>((right - left) / kEntry));
  for (std::size_t k = 0; k < drawn.size(); ++k) {
    const double x = left + kEntry * static_cast<double>(k % columns);
    const double ly = y + kRow * static_cast<double>(k / columns);
    svg += "<line x1=\"" + N(x) + "\" y1=\"" + N(ly - 4) + "\" x2=\"" + N(x + 22) + "\" y2=\"" +
           N(ly - 4) + "\" style=\"" + SeriesStyle(k) + "\"/>\n";
    std::string name = ShortName(*drawn[k]);
    if (name.size() > 26) name = name.substr(0, 25) + "\xE2\x80\xA6";
    svg += Text(x + 28, ly, "start", "legend", name);
  }
  const std::size_t rows = (drawn.size() + columns - 1) / columns;
  return y + kRow * static_cast<double>(rows);
}

// Leaves the svg element open, so the caller has to append the closing tag.
std::string Open(double width, double height, const std::string& cls, const std::string& title) {
  std::string o = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + N(width) + "\" height=\"" +
                  N(height) + "\" viewBox=\"0 0 " + N(width) + " " + N(height) +
                  "\" role=\"img\" class=\"" + cls + "\">\n";
  o += "<title>" + plot::EscapeMarkup(title) + "</title>\n";
  o += "<style>\n"
       "text{font-family:sans-serif;font-size:12px;fill:#222}\n"
       ".title{font-size:16px;font-weight:bold}\n"
       ".axis{stroke:#222;stroke-width:1;fill:none}\n"
       ".minor{stroke:#222;stroke-width:0.6}\n"
       ".grid{stroke:#ccc;stroke-width:0.5;fill:none}\n"
       ".legend{font-size:11px}\n"
       ".note{font-size:11px;fill:#555}\n"
       ".wentworth{stroke:#6a8f3a;stroke-width:1.2;stroke-dasharray:8 3 2 3}\n"
       ".fraction{font-size:11px;fill:#4a6f1a}\n"
       ".point{stroke:#222;stroke-width:0.6}\n"
       "</style>\n";
  o += "<rect x=\"0\" y=\"0\" width=\"" + N(width) + "\" height=\"" + N(height) +
       "\" fill=\"#fff\"/>\n";
  o += Text(width / 2, 24, "middle", "title", title);
  return o;
}

// Equal ratios of size take equal widths: in a frame from 1 to 100 um, 10 um falls halfway. Both
// limits must be above 0 and differ.
double SizeFrame::X(double um) const {
  return Left + (std::log10(um) - std::log10(FromUm)) / (std::log10(ToUm) - std::log10(FromUm)) *
                    (Right - Left);
}

void SizeFrame::Draw(std::string& o, double top, double bottom) const {
  o += Line(Left, bottom, Right, bottom, "axis");
  o += Line(Left, top, Right, top, "axis");
  for (double um : plot::detail::SizeTicks(FromUm, ToUm, 12)) {
    o += Line(X(um), bottom, X(um), bottom + 5, "axis");
    o += Text(X(um), bottom + 18, "middle", "tick", plot::detail::TickText(um));
  }
  for (double um : plot::detail::MinorSizeTicks(FromUm, ToUm))
    o += Line(X(um), bottom, X(um), bottom + 3, "minor");
  // Phi falls as size grows, so the finest size has the largest phi.
  const double fine = statistics::PhiOf(FromUm), coarse = statistics::PhiOf(ToUm);
  const std::vector<double> phis = plot::detail::PhiTicks(coarse, fine);
  for (double phi : phis) {
    const double x = X(statistics::UmOf(phi));
    o += Line(x, top - 5, x, top, "axis");
    o += Text(x, top - 9, "middle", "tick",
              statistics::FixedText(phi, phi == std::floor(phi) ? 0 : 2));
  }
  for (double phi : plot::detail::MinorPhiTicks(phis, coarse, fine)) {
    const double x = X(statistics::UmOf(phi));
    o += Line(x, top - 3, x, top, "minor");
  }
  static const char* const kNames[] = {"clay", "silt", "sand", "gravel"};
  for (std::size_t k = 0; k < std::size(plot::kWentworthLimitsUm); ++k) {
    const double um = plot::kWentworthLimitsUm[k];
    if (um <= FromUm || um >= ToUm) continue;
    const double x = X(um);
    o += Line(x, top, x, bottom, "wentworth");
    // kNames[k] lies below limit k and kNames[k + 1] above it; a name is left out where fewer than
    // 40 units remain beside the line.
    if (x - 40 >= Left) o += Text(x - 4, bottom - 6, "end", "fraction", kNames[k]);
    if (x + 40 <= Right) o += Text(x + 4, bottom - 6, "start", "fraction", kNames[k + 1]);
  }
}

SizeFrame FrameOf(const std::vector<const ReportSample*>& drawn, double left, double right) {
  SizeFrame f;
  f.Left = left;
  f.Right = right;
  bool first = true;
  for (const ReportSample* s : drawn) {
    const statistics::GrainStatistics& st = s->Drawn->Stats;
    // The first sample replaces the default range of 1 to 100, which would otherwise widen that of
    // a sample from 2 to 50 um.
    f.FromUm = first ? st.RangeFromUm : std::min(f.FromUm, st.RangeFromUm);
    f.ToUm = first ? st.RangeToUm : std::max(f.ToUm, st.RangeToUm);
    first = false;
  }
  return f;
}

std::vector<std::pair<double, double>> CumulativeFiner(const statistics::Distribution& d) {
  // Amounts outside the classes count in the total, so the curve need not start at 0 or end at
  // 100: 5 below, classes of 20 and 70, and 5 above give 5, 25 and 95 %.
  double total = d.BelowRange + d.AboveRange;
  for (const auto& c : d.Classes) total += c.Amount;
  std::vector<std::pair<double, double>> out;
  double finer = 100.0 * d.BelowRange / total;
  // Needs at least one class; n classes give n + 1 points.
  out.push_back({d.Classes.front().LowerUm, finer});
  for (const auto& c : d.Classes) {
    finer += 100.0 * c.Amount / total;
    out.push_back({c.UpperUm, finer});
  }
  return out;
}

}  // namespace report::detail
