/*
 * Chooses tick positions and axis tops for the charts and writes their SVG text and line elements.
 * Size ticks are built from powers of ten, so size limits must be above zero; phi ticks are evenly
 * spaced. The small tolerances keep rounding from moving a tick across an edge.
 */
#include "plot/chart_axes.h"

#include <cmath>

#include "plot/plot.h"
#include "statistics/number_format.h"

namespace plot::detail {

// From 0.5 to 200 there are nine ticks; with `most` at 5 only 1, 10 and 100 are returned. Fewer
// than two decades would say too little, so then all are kept.
std::vector<double> SizeTicks(double from_um, double to_um, std::size_t most) {
  std::vector<double> all, decades;
  const int first = static_cast<int>(std::floor(std::log10(from_um)));
  const int last = static_cast<int>(std::ceil(std::log10(to_um)));
  for (int e = first; e <= last; ++e) {
    for (double m : {1.0, 2.0, 5.0}) {
      const double v = m * std::pow(10.0, e);
      // Ticks a hair outside the range (its edges) still belong to it.
      if (v < from_um * (1 - 1e-9) || v > to_um * (1 + 1e-9)) continue;
      all.push_back(v);
      if (m == 1.0) decades.push_back(v);
    }
  }
  return all.size() > most && decades.size() >= 2 ? decades : all;
}

// From 0.2 to 1.8, step 1 gives one tick and step 0.5 gives three (0.5, 1, 1.5), which ends the
// search.
std::vector<double> PhiTicks(double lo, double hi) {
  std::vector<double> out;
  for (double step : {1.0, 0.5, 0.25}) {
    out.clear();
    for (double v = std::ceil(lo / step - 1e-9) * step; v <= hi + 1e-9; v += step) out.push_back(v);
    if (out.size() >= 3) break;
  }
  return out;
}

// For 37, p is 10 and the top 50 with step 10; every top found here is five steps high.
ValueScale RoundScale(double v) {
  if (!(v > 0.0)) return {};
  const double p = std::pow(10.0, std::floor(std::log10(v)));
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    if (m * p >= v * (1 - 1e-12)) {
      const double top = m * p;
      const double step = m == 2.0 ? 0.4 * p : (m == 5.0 ? p : 0.2 * m * p);
      return {top, step};
    }
  }
  return {10.0 * p, 2.0 * p};
}

}  // namespace plot::detail

namespace plot::detail {

std::vector<double> MinorSizeTicks(double from_um, double to_um) {
  std::vector<double> out;
  const int first = static_cast<int>(std::floor(std::log10(from_um)));
  const int last = static_cast<int>(std::ceil(std::log10(to_um)));
  for (int e = first; e <= last; ++e)
    for (int m = 2; m <= 9; ++m) {
      const double v = m * std::pow(10.0, e);
      if (v > from_um * (1 + 1e-9) && v < to_um * (1 - 1e-9)) out.push_back(v);
    }
  return out;
}

// Expects even spacing: ticks 1, 2, 3 give 0.5, 1.5, 2.5 and 3.5, less those outside lo to hi.
std::vector<double> MinorPhiTicks(const std::vector<double>& ticks, double lo, double hi) {
  std::vector<double> out;
  if (ticks.size() < 2) return out;
  const double half = (ticks[1] - ticks[0]) / 2;
  for (double v = ticks.front() - half; v <= ticks.back() + half + 1e-9; v += 2 * half)
    if (v >= lo - 1e-9 && v <= hi + 1e-9) out.push_back(v);
  return out;
}

std::string N(double v) { return statistics::FixedText(v, 1); }

// Rounding to six decimals drops the residue of computed ticks, such as 0.30000000000000004.
std::string TickText(double v) { return statistics::ExactText(std::round(v * 1e6) / 1e6); }

std::string Text(double x, double y, const std::string& anchor, const std::string& cls,
                 const std::string& body) {
  return "<text x=\"" + N(x) + "\" y=\"" + N(y) + "\" text-anchor=\"" + anchor + "\" class=\"" +
         cls + "\">" + EscapeMarkup(body) + "</text>\n";
}

std::string Line(double x1, double y1, double x2, double y2, const std::string& cls) {
  return "<line x1=\"" + N(x1) + "\" y1=\"" + N(y1) + "\" x2=\"" + N(x2) + "\" y2=\"" + N(y2) +
         "\" class=\"" + cls + "\"/>\n";
}

}  // namespace plot::detail
