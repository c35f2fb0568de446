/*
 * Joins a fine and a coarse distribution into one at a given diameter. MergeChannels uses
 * AmountBetween to find what share of each total lies in the overlap and scales the fine side by
 * the ratio of the shares. It then collects fine classes below the middle and coarse classes above
 * it and brings the sum to 100. The overlap and the middle come from a finished Merge.
 */
#include "samplesets/channel_merge.h"

#include <algorithm>
#include <string>

#include "class_edges.h"
#include "statistics/number_format.h"

namespace samplesets {
namespace {

using detail::Total;

// Channel margins are single-precision figures of the record's settings; one
// that lies this close to the middle is on it.
bool OnEdge(double a, double b) { return std::fabs(a - b) <= 1e-6 * b; }

// The share of the class's diameter range that lies between from and to.
double ShareBetween(const statistics::SizeClass& c, double from, double to) {
  // A class of 4 to 6 um asked for 5 to 10 gives lo 5 and hi 6, a share of 0.5.
  const double lo = std::max(c.LowerUm, from), hi = std::min(c.UpperUm, to);
  // Also catches a class of no width, which would otherwise divide by zero below.
  if (hi <= lo) return 0.0;
  return (hi - lo) / (c.UpperUm - c.LowerUm);
}

}  // namespace

double AmountBetween(const statistics::Distribution& d, double from_um, double to_um) {
  double sum = 0.0;
  for (const statistics::SizeClass& c : d.Classes)
    sum += c.Amount * ShareBetween(c, from_um, to_um);
  return sum;
}

ChannelMerge MergeChannels(const statistics::Distribution& fine,
                           const statistics::Distribution& coarse, const Merge& classes) {
  ChannelMerge m;
  m.FromUm = classes.Overlap.front().LowerUm;
  m.ToUm = classes.Overlap.back().UpperUm;
  m.MiddleUm = classes.MiddleUm;
  const double fine_total = Total(fine), coarse_total = Total(coarse);
  if (fine_total > 0) m.FineOverlapPct = 100.0 * AmountBetween(fine, m.FromUm, m.ToUm) / fine_total;
  if (coarse_total > 0)
    m.CoarseOverlapPct = 100.0 * AmountBetween(coarse, m.FromUm, m.ToUm) / coarse_total;
  // A total of 0 leaves its percentage at 0 and so ends here too; the divisions below rely on
  // that.
  if (m.FineOverlapPct <= 0 || m.CoarseOverlapPct <= 0)
    throw MergeError(std::string("the ") + (m.FineOverlapPct <= 0 ? "fine" : "coarse") +
                     " tube's channels hold no volume in the overlap (" +
                     statistics::ExactText(m.FromUm) + " to " + statistics::ExactText(m.ToUm) +
                     " um): nothing to scale by");
  m.ScaleFactor = m.CoarseOverlapPct / m.FineOverlapPct;
  const double middle = m.MiddleUm;
  const double fine_scale = 100.0 / fine_total * m.ScaleFactor, coarse_scale = 100.0 / coarse_total;

  for (const statistics::SizeClass& c : fine.Classes) {
    if (c.LowerUm >= middle || OnEdge(c.LowerUm, middle)) break;
    statistics::SizeClass part = c;
    // An edge within the tolerance is moved onto the middle as well, so that both sides meet at
    // the same number without a gap or sliver.
    if (c.UpperUm > middle || OnEdge(c.UpperUm, middle)) {
      part.Amount = c.Amount * ShareBetween(c, c.LowerUm, middle);
      part.UpperUm = middle;
    }
    part.Amount *= fine_scale;
    m.Channels.push_back({part, Origin::Fine});
  }
  for (const statistics::SizeClass& c : coarse.Classes) {
    if (c.UpperUm <= middle || OnEdge(c.UpperUm, middle)) continue;
    statistics::SizeClass part = c;
    if (c.LowerUm < middle || OnEdge(c.LowerUm, middle)) {
      part.Amount = c.Amount * ShareBetween(c, middle, c.UpperUm);
      part.LowerUm = middle;
    }
    part.Amount *= coarse_scale;
    m.Channels.push_back({part, Origin::Coarse});
  }
  // Only the outer ends are kept: the fine tube's AboveRange and the coarse tube's BelowRange
  // count in their totals but not in the result.
  double below = fine.BelowRange * fine_scale, above = coarse.AboveRange * coarse_scale;
  double total = below + above;
  for (const MergedClass& c : m.Channels) total += c.Class.Amount;
  std::vector<statistics::SizeClass> channels;
  for (MergedClass& c : m.Channels) {
    c.Class.Amount = 100.0 * c.Class.Amount / total;
    channels.push_back(c.Class);
  }
  try {
    m.Data = statistics::MakeDistribution(statistics::Basis::Volume, std::move(channels),
                                          100.0 * below / total, 100.0 * above / total);
  } catch (const statistics::DistributionError& e) {
    throw MergeError(std::string("the merged channels are not a distribution: ") + e.what());
  }
  return m;
}

}  // namespace samplesets
