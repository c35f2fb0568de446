/*
 * Joins the size distributions of two tubes into one volume distribution. Classes that both tubes
 * report inside both usable ranges form the overlap, and the ratio of their summed percentages
 * scales the fine side to the coarse. The result takes fine classes below the middle of the
 * overlap and coarse classes above it, then is brought back to 100 percent. Input that cannot be
 * joined ends in a MergeError. The class lists must run from small to large, since the join works
 * by position.
 */
#include "samplesets/merge.h"

#include <algorithm>
#include <cmath>

#include "class_edges.h"
#include "statistics/number_format.h"

namespace samplesets {
namespace {

using detail::SameEdge;
using detail::Total;

// The relative slack of 1e-9 absorbs rounding in the products, so a class that ends exactly on a
// limit is not lost.
bool Inside(const statistics::SizeClass& c, double from, double to) {
  // The range ends are products of the diameter and a percentage; a class
  // edge on them counts as inside.
  return c.LowerUm >= from * (1 - 1e-9) && c.UpperUm <= to * (1 + 1e-9);
}

// "0.6", "18", "8.98": four significant digits at most.
std::string Um(double v) {
  return statistics::ExactText(std::stod(statistics::SignificantText(v, 4)));
}

}  // namespace

double UsableFromUm(double tube_um, const MergeLimits& limits) {
  return tube_um * limits.FromPct / 100.0;
}
double UsableToUm(double tube_um, const MergeLimits& limits) {
  return tube_um * limits.ToPct / 100.0;
}

Merge MergeTubes(const TubeSide& fine, const TubeSide& coarse, const MergeLimits& limits) {
  if (fine.TubeUm == coarse.TubeUm)
    throw MergeError("both are of the " + statistics::ExactText(fine.TubeUm) +
                     " um tube: a merge needs one run of each tube");
  if (fine.TubeUm > coarse.TubeUm)
    throw MergeError("the fine tube (" + statistics::ExactText(fine.TubeUm) +
                     " um) is larger than the coarse tube (" +
                     statistics::ExactText(coarse.TubeUm) + " um): give the finer tube first");
  Merge m;
  m.FineFromUm = UsableFromUm(fine.TubeUm, limits);
  m.FineToUm = UsableToUm(fine.TubeUm, limits);
  m.CoarseFromUm = UsableFromUm(coarse.TubeUm, limits);
  m.CoarseToUm = UsableToUm(coarse.TubeUm, limits);
  // The common range runs from the larger of the two lower ends to the smaller of the two upper
  // ends.
  const double from = std::max(m.FineFromUm, m.CoarseFromUm);
  const double to = std::min(m.FineToUm, m.CoarseToUm);
  const double fine_total = Total(fine.Data), coarse_total = Total(coarse.Data);

  // The overlap, and where it lies in each tube's classes.
  std::vector<std::size_t> fine_at, coarse_at;
  for (std::size_t i = 0; i < fine.Data.Classes.size(); ++i) {
    const statistics::SizeClass& f = fine.Data.Classes[i];
    if (!Inside(f, from, to)) continue;
    for (std::size_t j = 0; j < coarse.Data.Classes.size(); ++j) {
      const statistics::SizeClass& c = coarse.Data.Classes[j];
      // Both edges must agree, so a class that is split differently in the other tube is left out
      // of the overlap.
      if (!SameEdge(f.LowerUm, c.LowerUm) || !SameEdge(f.UpperUm, c.UpperUm)) continue;
      OverlapClass o{c.LowerUm, c.UpperUm, 100.0 * f.Amount / fine_total,
                     100.0 * c.Amount / coarse_total, std::nullopt};
      // The ratio stays unset when either tube has nothing in the class; this avoids a division by
      // zero and keeps empty classes out of the spread.
      if (o.FinePct > 0 && o.CoarsePct > 0) o.Ratio = o.CoarsePct / o.FinePct;
      m.Overlap.push_back(o);
      // fine_at and coarse_at grow together with Overlap, so one index finds the same class in all
      // three.
      fine_at.push_back(i);
      coarse_at.push_back(j);
    }
  }
  if (m.Overlap.empty())
    throw MergeError("no class that both tubes report lies inside both usable ranges (" +
                     Um(m.FineFromUm) + " to " + Um(m.FineToUm) + " um and " + Um(m.CoarseFromUm) +
                     " to " + Um(m.CoarseToUm) + " um)");
  double fine_sum = 0, coarse_sum = 0;
  for (const OverlapClass& o : m.Overlap) {
    fine_sum += o.FinePct;
    coarse_sum += o.CoarsePct;
  }
  // An empty fine side would divide by zero below, and an empty coarse side would scale all the
  // fine classes to nothing.
  if (fine_sum <= 0 || coarse_sum <= 0)
    throw MergeError(std::string("the ") + (fine_sum <= 0 ? "fine" : "coarse") +
                     " tube has no volume in the overlap (" + Um(m.Overlap.front().LowerUm) +
                     " to " + Um(m.Overlap.back().UpperUm) + " um): nothing to scale by");
  // Sums are used instead of a mean of ratios, so full classes weigh more: coarse 15 + 30 over
  // fine 10 + 20 gives 1.5.
  m.ScaleFactor = coarse_sum / fine_sum;
  std::size_t ratios = 0;
  double farthest = 0;
  for (const OverlapClass& o : m.Overlap) {
    if (!o.Ratio) continue;
    ++ratios;
    // With a factor of 1.5, a class ratio of 1.65 lies 10 percent away.
    farthest = std::max(farthest, std::fabs(*o.Ratio / m.ScaleFactor - 1.0) * 100.0);
  }
  if (ratios >= 2) {
    m.SpreadPct = farthest;
    m.SpreadTooLarge = farthest > limits.SpreadPct;
  }

  // Fine classes up to the middle, coarse ones from it; an odd overlap's
  // middle class is the mean of both tubes.
  const std::size_t n = m.Overlap.size();
  const bool odd = n % 2 == 1;
  // Four overlap classes give index 2, and the join lies on that class's lower edge; five also
  // give index 2, and the join is the geometric middle of that class.
  const std::size_t middle = n / 2;
  m.MiddleUm = odd ? std::sqrt(m.Overlap[middle].LowerUm * m.Overlap[middle].UpperUm)
                   : m.Overlap[middle].LowerUm;
  const double k = m.ScaleFactor;
  for (std::size_t i = 0; i < fine_at[middle]; ++i) {
    statistics::SizeClass c = fine.Data.Classes[i];
    c.Amount = 100.0 * c.Amount / fine_total * k;
    m.Classes.push_back({c, Origin::Fine});
  }
  if (odd) {
    statistics::SizeClass c = coarse.Data.Classes[coarse_at[middle]];
    c.Amount = (m.Overlap[middle].FinePct * k + m.Overlap[middle].CoarsePct) / 2.0;
    m.Classes.push_back({c, Origin::Both});
  }
  // For an odd overlap the middle class is already stored as Both, so the coarse part starts one
  // class later.
  for (std::size_t j = coarse_at[middle] + (odd ? 1 : 0); j < coarse.Data.Classes.size(); ++j) {
    statistics::SizeClass c = coarse.Data.Classes[j];
    c.Amount = 100.0 * c.Amount / coarse_total;
    m.Classes.push_back({c, Origin::Coarse});
  }
  // Only the fine tube's amount below range and the coarse tube's amount above range are kept; the
  // other two ends are covered by the other tube's classes.
  double below = 100.0 * fine.Data.BelowRange / fine_total * k;
  double above = 100.0 * coarse.Data.AboveRange / coarse_total;
  double total = below + above;
  for (const MergedClass& c : m.Classes) total += c.Class.Amount;
  std::vector<statistics::SizeClass> classes;
  // The loop changes the entries of m.Classes in place, so they and the copies handed to
  // MakeDistribution hold the same amounts and edges.
  for (MergedClass& c : m.Classes) {
    c.Class.Amount = 100.0 * c.Class.Amount / total;
    // The tubes' edges may come as texts of different length.
    if (!classes.empty() && SameEdge(c.Class.LowerUm, classes.back().UpperUm))
      c.Class.LowerUm = classes.back().UpperUm;
    classes.push_back(c.Class);
  }
  below = 100.0 * below / total;
  above = 100.0 * above / total;
  try {
    m.Data = statistics::MakeDistribution(statistics::Basis::Volume, classes, below, above);
  } catch (const statistics::DistributionError& e) {
    throw MergeError(std::string("the merged classes are not a distribution: ") + e.what());
  }
  return m;
}

}  // namespace samplesets
