#include <algorithm>
#include <cmath>
#include <limits>

#include "measures.h"

namespace statistics::detail {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Wentworth's grades in phi, coarse limit first: clay finer than 8 phi
// (3.906 um), silt 8 to 4 phi, sand 4 to -1 phi (62.5 to 2000 um), gravel
// coarser than -1 phi.
struct Grade {
  const char* Name;
  double CoarsePhi, FinePhi;
};
constexpr Grade kGrades[4] = {
    {"gravel", -kInf, -1.0}, {"sand", -1.0, 4.0}, {"silt", 4.0, 8.0}, {"clay", 8.0, kInf}};

double Overlap(double a0, double a1, double b0, double b1) {
  return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
}

}  // namespace

std::array<Fraction, 4> ComputeFractions(const Curve& c) {
  const double coarse_edge = c.EdgePhi.back();  // the measured range in phi
  const double fine_edge = c.EdgePhi.front();
  std::array<Fraction, 4> out;
  for (std::size_t g = 0; g < 4; ++g) {
    const Grade& grade = kGrades[g];
    Fraction& f = out[g];
    f.Name = grade.Name;
    f.CoarsePhi = grade.CoarsePhi;
    f.FinePhi = grade.FinePhi;

    // Each class's share split linearly in phi, as the cumulative curve runs.
    double pct = 0.0;
    for (std::size_t k = 0; k < c.Count(); ++k) {
      const double p0 = c.EdgePhi[k + 1], p1 = c.EdgePhi[k];
      pct += c.Share[k] * Overlap(p0, p1, grade.CoarsePhi, grade.FinePhi) / (p1 - p0);
    }
    const double from = std::max(coarse_edge, grade.CoarsePhi);
    const double to = std::min(fine_edge, grade.FinePhi);
    const bool measured = to > from;
    if (measured) {
      f.MeasuredFromUm = UmOf(to);
      f.MeasuredToUm = UmOf(from);
      f.Whole = from == grade.CoarsePhi && to == grade.FinePhi;
    }

    // The material outside the measured range belongs to this grade only if
    // its whole unmeasured span does; otherwise the grade cannot be split.
    bool split = true;
    bool known = measured;
    if (c.BelowPct > 0.0 && grade.FinePhi > fine_edge) {
      if (grade.FinePhi == kInf && grade.CoarsePhi <= fine_edge) {
        pct += c.BelowPct;
        known = true;
      } else {
        split = false;
      }
    }
    if (c.AbovePct > 0.0 && grade.CoarsePhi < coarse_edge) {
      if (grade.CoarsePhi == -kInf && grade.FinePhi >= coarse_edge) {
        pct += c.AbovePct;
        known = true;
      } else {
        split = false;
      }
    }
    if (split && known) f.Percent = pct;
  }
  return out;
}

}  // namespace statistics::detail
