// The two numeric helpers of the size analysis.
#include <cmath>

#include "analysis/size_analysis.h"

namespace analysis {

float NthRoot(float p, float x) {
  const long double e = 1.0L / static_cast<long double>(p);
  if (p == 3.0f && x > 0.0f && std::isfinite(x)) {
    // The cube root in double is within a few units of double of the power
    // in extended precision (1/3 itself is off by less than 2^-65 there).
    // Unless it lies that close to a midpoint between floats, both round to
    // the same float, and the quick root gives the result.
    const double y = std::cbrt(static_cast<double>(x));
    const float f = static_cast<float>(y);
    const float neighbour = std::nextafter(f, static_cast<double>(f) < y ? HUGE_VALF : 0.0f);
    const double midpoint = (static_cast<double>(f) + static_cast<double>(neighbour)) / 2;
    if (std::fabs(y - midpoint) > y * 0x1p-40) return f;
  }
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
