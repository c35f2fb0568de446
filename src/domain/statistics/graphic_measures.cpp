/*
 * Computes the graphic measures from percentiles already stored in GrainStatistics, or gives the
 * reason they cannot be had. ComputeGraphic first looks for percentiles outside the measured
 * range, which Missing lists, then for spans of zero width. Computed is set only after both checks
 * pass.
 */
#include <cmath>
#include <string>
#include <vector>

#include "measures.h"
#include "statistics/folk_terms.h"

namespace statistics::detail {
namespace {

// "D5 (finer than the first class) and D95 (coarser than the last class)".
std::string Missing(const GrainStatistics& s) {
  std::vector<std::string> parts;
  for (int x : {5, 16, 25, 50, 75, 84, 95}) {
    const Percentile* p = FindPercentile(s, x);
    if (p->Phi) continue;
    parts.push_back("D" + std::to_string(x) +
                    (p->Outside == Beyond::FinerThanRange ? " (finer than the first class)"
                                                          : " (coarser than the last class)"));
  }
  // Two parts are joined as "A and B", three as "A, B and C".
  std::string list;
  for (std::size_t i = 0; i < parts.size(); ++i)
    list += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  return list + (parts.size() == 1 ? " lies" : " lie") +
         " outside the measured range; the graphic measures are not extrapolated";
}

}  // namespace

GraphicMeasures ComputeGraphic(const GrainStatistics& s) {
  GraphicMeasures g;
  // Folk's phi_x has x % coarser: it is phi(D(100 - x)).
  auto folk = [&](int x) { return FindPercentile(s, 100 - x); };
  // The set mirrors itself about 50, so 100 - x stays inside it: folk(5) is D95 and folk(25) is
  // D75. Each must also be in kPercentiles, or folk returns null.
  for (int x : {5, 16, 25, 50, 75, 84, 95}) {
    if (!folk(x)->Phi) {
      g.Reason = Missing(s);
      return g;
    }
  }
  const double p5 = *folk(5)->Phi, p16 = *folk(16)->Phi, p25 = *folk(25)->Phi;
  const double p50 = *folk(50)->Phi, p75 = *folk(75)->Phi, p84 = *folk(84)->Phi;
  const double p95 = *folk(95)->Phi;
  // These spans are divisors below. Phi falls with size, so p95, read from D5, is normally the
  // larger.
  if (!(p95 > p5) || !(p84 > p16) || !(p75 > p25)) {
    g.Reason = "the distribution lies within too narrow a size span for the graphic measures";
    return g;
  }
  g.Computed = true;
  g.MeanPhi = (p16 + p50 + p84) / 3.0;
  // Spans of 2 and 3.3 phi give 0.5 + 0.5 = 1 phi, which is a geometric sorting factor of 2.
  g.SortingPhi = (p84 - p16) / 4.0 + (p95 - p5) / 6.6;
  g.Skewness =
      (p16 + p84 - 2.0 * p50) / (2.0 * (p84 - p16)) + (p5 + p95 - 2.0 * p50) / (2.0 * (p95 - p5));
  g.Kurtosis = (p95 - p5) / (2.44 * (p75 - p25));
  g.MeanUm = UmOf(g.MeanPhi);
  g.SortingGeometric = std::exp2(g.SortingPhi);
  g.SortingTerm = SortingTerm(g.SortingPhi);
  g.SkewnessTerm = SkewnessTerm(g.Skewness);
  g.KurtosisTerm = KurtosisTerm(g.Kurtosis);
  return g;
}

}  // namespace statistics::detail
