// Distributions built for the tests from their definitions.
#pragma once

#include <cmath>
#include <vector>

#include "statistics/distribution.h"

namespace statistics::testing {

// A normal distribution in phi (mean, sigma), binned in classes `step` phi
// wide over mean +- 8 sigma; each class holds its exact probability.
inline Distribution NormalInPhi(double mean, double sigma, double step = 0.01) {
  auto cdf = [&](double phi) { return 0.5 * std::erfc(-(phi - mean) / (sigma * std::sqrt(2.0))); };
  std::vector<SizeClass> classes;
  const int n = static_cast<int>(std::lround(16.0 * sigma / step));
  for (int k = 0; k < n; ++k) {
    const double fine = mean + 8.0 * sigma - k * step;  // phi of the lower edge
    const double coarse = fine - step;
    classes.push_back({UmOf(fine), UmOf(coarse), cdf(fine) - cdf(coarse)});
  }
  return MakeDistribution(Basis::Volume, classes);
}

// Classes between phi edges given fine to coarse, with their amounts.
inline Distribution PhiClasses(const std::vector<double>& phi_edges,
                               const std::vector<double>& amounts, double below = 0.0,
                               double above = 0.0, Basis basis = Basis::Volume) {
  std::vector<SizeClass> classes;
  for (std::size_t k = 0; k < amounts.size(); ++k)
    classes.push_back({UmOf(phi_edges[k]), UmOf(phi_edges[k + 1]), amounts[k]});
  return MakeDistribution(basis, classes, below, above);
}

}  // namespace statistics::testing
