/*
 * Computes the full set of statistics for one distribution. ComputeStatistics builds the
 * cumulative curve once and passes it to most of the measures. Percentiles must be filled first,
 * because the ratios and ComputeGraphic read them back from the partly filled result.
 */
#include "statistics/grain_statistics.h"

#include "measures.h"

namespace statistics {
namespace detail {

ModalClass FindModalClass(const Curve& c, bool one_width) {
  ModalClass m;
  double best = 0.0;
  // With unequal widths, 10 % in 2-4 um (1 phi) beats 16 % in 4-16 um (2 phi), at densities of 10
  // and 8. If every share is zero, Found stays false.
  for (std::size_t k = 0; k < c.Count(); ++k) {
    // Classes of one width compare their shares as they stand: dividing by
    // the widths of rounded boundaries would favour the narrower class.
    const double density = one_width ? c.Share[k] : c.Share[k] / (c.EdgePhi[k] - c.EdgePhi[k + 1]);
    // Strictly larger: of equal classes the finest stays.
    if (c.Share[k] > 0.0 && density > best * (1.0 + 1e-12)) {
      best = density;
      m = {true, c.EdgeUm[k], c.EdgeUm[k + 1], c.Share[k]};
    }
  }
  return m;
}

}  // namespace detail

// The pointer leads into s and is valid only as long as s is.
const Percentile* FindPercentile(const GrainStatistics& s, int percent) {
  for (const Percentile& p : s.Percentiles)
    if (p.Percent == percent) return &p;
  return nullptr;
}

GrainStatistics ComputeStatistics(const Distribution& d) {
  const detail::Curve c = detail::MakeCurve(d);
  GrainStatistics s;
  s.Kind = d.Kind;
  s.ClassCount = static_cast<int>(c.Count());
  s.RangeFromUm = c.EdgeUm.front();
  s.RangeToUm = c.EdgeUm.back();
  s.BelowRangePct = c.BelowPct;
  s.AboveRangePct = c.AbovePct;
  for (std::size_t i = 0; i < kPercentiles.size(); ++i)
    s.Percentiles[i] = detail::ReadPercentile(c, kPercentiles[i]);
  // The pointers are not checked for null, so both percents must be in kPercentiles. A percentile
  // outside the measured range leaves the ratio empty.
  auto ratio = [&](int hi, int lo) -> std::optional<double> {
    const Percentile* a = FindPercentile(s, hi);
    const Percentile* b = FindPercentile(s, lo);
    if (!a->Um || !b->Um) return std::nullopt;
    return *a->Um / *b->Um;
  };
  s.D90OverD10 = ratio(90, 10);
  s.D75OverD25 = ratio(75, 25);
  s.Graphic = detail::ComputeGraphic(s);
  s.Moment = detail::ComputeMoments(c);
  s.Iso = detail::ComputeIsoMeans(c, d.Kind);
  s.Mode = detail::FindModalClass(c, CommonWidthPhi(d).has_value());
  s.Fractions = detail::ComputeFractions(c);
  return s;
}

}  // namespace statistics
