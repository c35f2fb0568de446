#include <cmath>

#include "report/report.h"

namespace report {

double ProbabilityZ(double percent) {
  // The standard normal quantile by bisection on the distribution function
  // 0.5 erfc(-z / sqrt 2): plain, exact to the last digits that matter,
  // and fast enough for the few points a curve has.
  const double p = percent / 100.0;
  double lo = -10.0, hi = 10.0;
  for (int k = 0; k < 80; ++k) {
    const double mid = (lo + hi) / 2;
    (0.5 * std::erfc(-mid / std::sqrt(2.0)) < p ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

Point TernaryPoint(double sand_pct, double silt_pct, double clay_pct) {
  const double sum = sand_pct + silt_pct + clay_pct;
  const double sand = sand_pct / sum, silt = silt_pct / sum;
  return {silt + sand / 2, sand * std::sqrt(3.0) / 2};
}

}  // namespace report
