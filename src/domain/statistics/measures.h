// The pieces of ComputeStatistics, each on the distribution's cumulative
// curve. Private to the statistics library.
#pragma once

#include <vector>

#include "statistics/distribution.h"
#include "statistics/grain_statistics.h"

namespace statistics::detail {

// The distribution as shares in % and the cumulative curve at the class
// edges: Finer[k] is the % finer than edge k (Finer[0] = the % below range).
struct Curve {
  std::vector<double> EdgeUm;   // n + 1 edges, ascending
  std::vector<double> EdgePhi;  // the same edges in phi, descending
  std::vector<double> Share;    // n class shares, %
  std::vector<double> Finer;    // n + 1 values, %
  double BelowPct = 0.0, AbovePct = 0.0;
  std::size_t Count() const { return Share.size(); }
  double MidPhi(std::size_t k) const { return (EdgePhi[k] + EdgePhi[k + 1]) / 2.0; }
};

Curve MakeCurve(const Distribution& d);
Percentile ReadPercentile(const Curve& c, int percent);
GraphicMeasures ComputeGraphic(const GrainStatistics& s);
Moments ComputeMoments(const Curve& c);
IsoMeans ComputeIsoMeans(const Curve& c, Basis basis);
// one_width: the classes are of one width in phi (CommonWidthPhi).
ModalClass FindModalClass(const Curve& c, bool one_width);
std::array<Fraction, 4> ComputeFractions(const Curve& c);

// Why a measure over the whole distribution cannot be computed when part of
// it lies outside the measured classes; empty when none does.
std::string OutsideReason(const Curve& c);

}  // namespace statistics::detail
