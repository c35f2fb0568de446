// Two aperture tubes of one suspension merged into one distribution. Pure
// arithmetic on the two tubes' class tables; no I/O.
//
// Each tube sizes reliably only over part of its range: from FromPct to
// ToPct % of its aperture diameter (0.6 to 18 um for the 30 um tube, 4 to
// 120 um for the 200 um tube). The overlap is the classes that both tubes
// report and that lie inside both usable ranges. Since the two tubes
// measured one suspension, each overlap class holds the same volume in
// both, up to the factor by which their percentages differ (each tube's
// percentages sum to 100 over its own classes). That scale factor is the
// coarse tube's volume in the overlap over the fine tube's. The merged
// distribution takes the fine tube's classes times the scale factor below
// the overlap's middle and the coarse tube's above it (a middle class of an
// odd overlap takes the mean of the two), renormalised to 100.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "statistics/distribution.h"

namespace samplesets {

struct MergeLimits {
  double FromPct = 2.0;  // usable range of a tube, % of its aperture diameter
  double ToPct = 60.0;
  double SpreadPct = 20.0;  // largest class ratio's distance from the scale factor
  bool operator==(const MergeLimits&) const = default;
};

// One tube's distribution.
struct TubeSide {
  statistics::Distribution Data;
  double TubeUm = 0.0;
};

struct OverlapClass {
  double LowerUm = 0.0, UpperUm = 0.0;
  double FinePct = 0.0, CoarsePct = 0.0;  // each of its own tube's total
  std::optional<double> Ratio;            // coarse over fine; none when either is 0
};

// Where a merged class comes from.
enum class Origin { Fine, Coarse, Both };

struct MergedClass {
  statistics::SizeClass Class;  // Amount in volume %
  Origin From = Origin::Fine;
};

struct Merge {
  double FineFromUm = 0.0, FineToUm = 0.0;  // the usable ranges
  double CoarseFromUm = 0.0, CoarseToUm = 0.0;
  std::vector<OverlapClass> Overlap;
  double ScaleFactor = 0.0;
  // The largest distance of a class's ratio from the scale factor, in % of
  // the scale factor; none when fewer than two classes have a ratio.
  std::optional<double> SpreadPct;
  bool SpreadTooLarge = false;
  double MiddleUm = 0.0;  // where the fine tube's classes end and the coarse tube's begin
  std::vector<MergedClass> Classes;
  statistics::Distribution Data;  // the merged classes, volume % summing to 100
};

// Why two tubes cannot be merged.
class MergeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The tube's usable range in micrometres.
double UsableFromUm(double tube_um, const MergeLimits& limits);
double UsableToUm(double tube_um, const MergeLimits& limits);

// Throws MergeError when the fine tube is not the smaller, when no class
// lies in both usable ranges, or when either tube has no volume there.
Merge MergeTubes(const TubeSide& fine, const TubeSide& coarse, const MergeLimits& limits);

}  // namespace samplesets
