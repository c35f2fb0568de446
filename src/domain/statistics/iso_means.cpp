/*
 * Computes the mean diameters of a curve as ratios of neighbouring power sums taken over the class
 * mid-points.
 */
#include <cmath>

#include "measures.h"

namespace statistics::detail {

IsoMeans ComputeIsoMeans(const Curve& c, Basis basis) {
  IsoMeans r;
  r.Reason = OutsideReason(c);
  if (!r.Reason.empty()) {
    r.Reason += "; the means need every class's mid-point";
    return r;
  }
  // Sums of n d^p for p = 0..4, n the (relative) number of particles.
  double s[5] = {0, 0, 0, 0, 0};
  for (std::size_t k = 0; k < c.Count(); ++k) {
    const double d = std::sqrt(c.EdgeUm[k] * c.EdgeUm[k + 1]);
    // Only relative counts matter: a constant factor in n, such as pi/6 for spheres, cancels in
    // each ratio below.
    const double n = basis == Basis::Number ? c.Share[k] : c.Share[k] / (d * d * d);
    double term = n;
    for (double& v : s) {
      v += term;
      term *= d;
    }
  }
  r.Computed = true;
  r.D10 = s[1] / s[0];
  r.D32 = s[3] / s[2];
  r.D43 = s[4] / s[3];
  return r;
}

}  // namespace statistics::detail
