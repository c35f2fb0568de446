#include <algorithm>
#include <cmath>

#include "measures.h"

namespace statistics::detail {

Moments ComputeMoments(const Curve& c) {
  Moments m;
  m.Reason = OutsideReason(c);
  if (!m.Reason.empty()) {
    m.Reason += "; moments need every class's mid-point";
    return m;
  }
  // One occupied class has no spread; its deviation from the mean is
  // rounding alone, which the shape measures would blow up to +-1 and 1.
  const auto occupied =
      std::count_if(c.Share.begin(), c.Share.end(), [](double f) { return f > 0.0; });
  if (occupied < 2) {
    m.Reason = "the whole distribution is in one class; it has no spread to describe";
    return m;
  }
  double weight = 0.0, mean = 0.0;
  for (std::size_t k = 0; k < c.Count(); ++k) {
    weight += c.Share[k];
    mean += c.Share[k] * c.MidPhi(k);
  }
  mean /= weight;
  double m2 = 0.0, m3 = 0.0, m4 = 0.0;
  for (std::size_t k = 0; k < c.Count(); ++k) {
    const double dev = c.MidPhi(k) - mean;
    const double dev2 = dev * dev;
    m2 += c.Share[k] * dev2;
    m3 += c.Share[k] * dev2 * dev;
    m4 += c.Share[k] * dev2 * dev2;
  }
  m2 /= weight;
  m3 /= weight;
  m4 /= weight;
  m.Computed = true;
  m.MeanPhi = mean;
  m.SortingPhi = std::sqrt(m2);
  m.MeanUm = UmOf(mean);
  // ln d = ln 1000 - phi ln 2: the spread scales by ln 2, the third moment
  // changes sign, the fourth is unchanged.
  m.SortingGeometric = std::exp2(m.SortingPhi);
  m.SkewnessPhi = m3 / (m2 * m.SortingPhi);
  m.KurtosisPhi = m4 / (m2 * m2);
  m.SkewnessGeometric = -m.SkewnessPhi;
  m.KurtosisGeometric = m.KurtosisPhi;
  return m;
}

}  // namespace statistics::detail
