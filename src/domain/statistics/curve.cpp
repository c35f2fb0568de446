/*
 * Turns a distribution into a cumulative percentage curve over its class edges and reads
 * percentiles off that curve. MakeCurve fills the arrays that ReadPercentile interpolates in phi,
 * and OutsideReason words the share that no class holds.
 */
#include <algorithm>

#include "measures.h"
#include "statistics/number_format.h"

namespace statistics::detail {
namespace {

// The curve's running sums may miss a percentage by rounding only.
constexpr double kSlack = 1e-9;

}  // namespace

// Needs at least one class and a total above zero, as MakeDistribution ensures. Finer, EdgeUm and
// EdgePhi end up one entry longer than Share.
Curve MakeCurve(const Distribution& d) {
  Curve c;
  double total = d.BelowRange + d.AboveRange;
  for (const SizeClass& k : d.Classes) total += k.Amount;
  c.BelowPct = 100.0 * d.BelowRange / total;
  c.AbovePct = 100.0 * d.AboveRange / total;
  c.EdgeUm.push_back(d.Classes.front().LowerUm);
  c.Finer.push_back(c.BelowPct);
  double sum = d.BelowRange;
  for (const SizeClass& k : d.Classes) {
    c.EdgeUm.push_back(k.UpperUm);
    c.Share.push_back(100.0 * k.Amount / total);
    sum += k.Amount;
    c.Finer.push_back(100.0 * sum / total);
  }
  for (double um : c.EdgeUm) c.EdgePhi.push_back(PhiOf(um));
  return c;
}

Percentile ReadPercentile(const Curve& c, int percent) {
  Percentile r;
  r.Percent = percent;
  const double p = percent;
  // When 8 % lies below the range, D5 has no known size.
  if (c.BelowPct > 0.0 && p <= c.BelowPct + kSlack) {
    r.Outside = Beyond::FinerThanRange;
    return r;
  }
  for (std::size_t k = 1; k < c.Finer.size(); ++k) {
    if (c.Finer[k] + kSlack < p) continue;
    // The first edge the curve reaches p at: on a flat run this is its start.
    const double lo = c.Finer[k - 1];
    const double rise = c.Finer[k] - lo;
    // If Finer goes from 10 to 30 and p is 16, t is 0.3. The clamp matters when p was matched only
    // through kSlack.
    const double t = rise > 0.0 ? std::clamp((p - lo) / rise, 0.0, 1.0) : 1.0;
    const double phi = c.EdgePhi[k - 1] + t * (c.EdgePhi[k] - c.EdgePhi[k - 1]);
    r.Phi = phi;
    r.Um = UmOf(phi);
    return r;
  }
  // The curve ends at 100 less AbovePct, so with 7 % above the range D95 comes here.
  r.Outside = Beyond::CoarserThanRange;
  return r;
}

std::string OutsideReason(const Curve& c) {
  if (c.BelowPct == 0.0 && c.AbovePct == 0.0) return {};
  return FixedText(c.BelowPct + c.AbovePct, 2) +
         " % of the distribution lies outside the measured classes";
}

}  // namespace statistics::detail
