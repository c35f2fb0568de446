// Grain-size statistics of a binned distribution, each measure computed as
// its definition below states (see also README "Grain-size statistics").
//
// Sizes d are in micrometres, phi = -log2(d / 1 mm). Dx is the size with x %
// of the distribution finer, read on the cumulative curve, which runs
// linearly in phi between class edges; where the curve is flat at x % (a run
// of empty classes) it is the first edge of the run, the finest size at which
// the curve reaches x %. A value that would lie in the part of the
// distribution outside the measured classes is not computed.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "statistics/distribution.h"

namespace statistics {

inline constexpr std::array<int, 9> kPercentiles = {5, 10, 16, 25, 50, 75, 84, 90, 95};

// Where a percentile or a fraction could not be read.
enum class Beyond { None, FinerThanRange, CoarserThanRange };

struct Percentile {
  int Percent = 0;           // x of Dx: x % of the distribution is finer
  std::optional<double> Um;  // empty when it lies outside the measured range
  std::optional<double> Phi;
  Beyond Outside = Beyond::None;
};

// Folk and Ward (1957), on Folk's phi_x: the phi size with x % of the
// distribution coarser, so phi_16 = phi(D84) and phi_84 = phi(D16).
//   mean      M = (phi16 + phi50 + phi84) / 3
//   sorting   s = (phi84 - phi16) / 4 + (phi95 - phi5) / 6.6
//   skewness  (phi16 + phi84 - 2 phi50) / (2 (phi84 - phi16))
//           + (phi5 + phi95 - 2 phi50) / (2 (phi95 - phi5))
//   kurtosis  (phi95 - phi5) / (2.44 (phi75 - phi25))
// In micrometres: mean 2^-M mm, sorting 2^s (a factor). Skewness and kurtosis
// are pure numbers; positive skewness is a tail of fine material.
struct GraphicMeasures {
  bool Computed = false;
  std::string Reason;  // why not, when not computed
  double MeanPhi = 0.0, MeanUm = 0.0;
  double SortingPhi = 0.0, SortingGeometric = 0.0;
  double Skewness = 0.0;
  double Kurtosis = 0.0;
  std::string SortingTerm, SkewnessTerm, KurtosisTerm;
};

// Method of moments over class mid-points m in phi (the mid-point of the
// class's phi interval, the geometric mean of its edges in micrometres), f
// the class's share in %:
//   mean x = sum f m / 100, sorting s = sqrt(sum f (m - x)^2 / 100),
//   skewness sum f (m - x)^3 / (100 s^3), kurtosis sum f (m - x)^4 / (100 s^4)
// Kurtosis is raw (3 for a normal distribution), not excess. The geometric
// measures are the same over ln of the mid-points in micrometres: mean
// exp(x'), sorting exp(s') (a factor), and a skewness of opposite sign to the
// phi skewness (positive: a tail of coarse material).
struct Moments {
  bool Computed = false;
  std::string Reason;
  double MeanPhi = 0.0, SortingPhi = 0.0, SkewnessPhi = 0.0, KurtosisPhi = 0.0;
  double MeanUm = 0.0, SortingGeometric = 0.0, SkewnessGeometric = 0.0, KurtosisGeometric = 0.0;
};

// ISO 9276-2 moment-ratio means D[p,q] = (sum n d^p / sum n d^q)^(1/(p-q))
// over the class mid-points d = sqrt(lower x upper); on a volume basis a
// class's amount v stands for n = v / d^3 particles.
struct IsoMeans {
  bool Computed = false;
  std::string Reason;
  double D10 = 0.0;  // D[1,0], number-length mean
  double D32 = 0.0;  // D[3,2], Sauter mean
  double D43 = 0.0;  // D[4,3], volume-weighted mean
};

// The class with the largest amount per phi of its width (the largest
// amount when the classes are of one width in phi, as CommonWidthPhi has
// it); the finest of equals.
struct ModalClass {
  bool Found = false;
  double LowerUm = 0.0, UpperUm = 0.0;
  double Percent = 0.0;
};

// A Wentworth fraction: its limits in phi (Lower coarse, Upper fine), its
// share, and how much of its size range the measured classes cover.
struct Fraction {
  std::string Name;
  double CoarsePhi = 0.0, FinePhi = 0.0;  // +-infinity for an open end
  std::optional<double> Percent;          // empty when it cannot be split
  // The part of the fraction's size range that was measured, in
  // micrometres; empty when none of it was.
  std::optional<double> MeasuredFromUm, MeasuredToUm;
  bool Whole = false;  // its whole range was measured
};

struct GrainStatistics {
  Basis Kind = Basis::Volume;
  int ClassCount = 0;
  double RangeFromUm = 0.0, RangeToUm = 0.0;  // the measured classes' range
  double BelowRangePct = 0.0, AboveRangePct = 0.0;
  std::array<Percentile, kPercentiles.size()> Percentiles{};
  std::optional<double> D90OverD10, D75OverD25;
  GraphicMeasures Graphic;
  Moments Moment;
  IsoMeans Iso;
  ModalClass Mode;
  std::array<Fraction, 4> Fractions{};  // gravel, sand, silt, clay
};

GrainStatistics ComputeStatistics(const Distribution& d);

// The percentile row for x (one of kPercentiles); nullptr for another x.
const Percentile* FindPercentile(const GrainStatistics& s, int percent);

}  // namespace statistics
