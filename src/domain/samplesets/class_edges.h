// What the sample-set rules share about classes. Private to the library.
#pragma once

#include <cmath>

#include "statistics/distribution.h"

namespace samplesets::detail {

// Class edges of two runs agree to the five characters an archive keeps.
inline bool SameEdge(double a, double b) { return std::fabs(a - b) <= 0.005 * b; }

// Everything a distribution holds, inside and outside its classes.
inline double Total(const statistics::Distribution& d) {
  double t = d.BelowRange + d.AboveRange;
  for (const statistics::SizeClass& c : d.Classes) t += c.Amount;
  return t;
}

}  // namespace samplesets::detail
