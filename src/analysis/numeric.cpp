// The two numeric helpers of the size analysis.
#include <cmath>

#include "analysis/size_analysis.h"

namespace analysis {

float NthRoot(float p, float x) {
  const long double e = 1.0L / static_cast<long double>(p);
  return static_cast<float>(std::pow(static_cast<long double>(x), e));
}

float SphereVol(float d) {
  const float h = static_cast<float>(static_cast<long double>(d) * 0.5L);  // d / 2, exact; stored
  const long double hl = h;
  // h * h is exact in long double, so h^3 rounds once. The literal (not 4 pi)
  // and the divisor are double constants; no rounding until the result.
  const long double v = (hl * hl * hl * static_cast<long double>(12.5663708)) / 3.0L;
  return static_cast<float>(v);
}

}  // namespace analysis
