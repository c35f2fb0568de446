// Replicate runs of one sample: how far they agree. Pure arithmetic; no I/O.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "statistics/distribution.h"
#include "statistics/grain_statistics.h"

namespace samplesets {

// The largest coefficients of variation a group of replicates may show.
// Below a mean D50 of FineD50Um both are doubled: fine sediment is sized
// near the tube's lower limit, where the counts are noisier.
struct ReplicateLimits {
  double D50CvPct = 3.0;
  double OtherCvPct = 5.0;  // D10 and D90
  double FineD50Um = 10.0;
  bool operator==(const ReplicateLimits&) const = default;
};

// Mean, sample standard deviation (n - 1) and coefficient of variation.
struct Spread {
  int N = 0;
  double Mean = 0.0;
  std::optional<double> Sd;     // none for fewer than two values
  std::optional<double> CvPct;  // none without Sd or with a mean of 0
};
Spread SpreadOf(const std::vector<double>& values);

// Two runs of one suspension count the same up to the counting error: their
// totals differ by more than 3 x sqrt(N1 + N2) only by chance once in a
// few hundred pairs.
double CountLimit(double n1, double n2);
bool CountsDisagree(double n1, double n2);

// One run of a group.
struct ReplicateRun {
  std::string Name;
  statistics::Distribution Data;
  std::optional<double> TotalCount;  // when its raw record is kept
};

struct ClassSpread {
  double LowerUm = 0.0, UpperUm = 0.0;
  Spread Pct;  // volume %
};

struct CountPair {
  std::size_t First = 0, Second = 0;  // run indices
  double Difference = 0.0, Limit = 0.0;
};

struct MeasureSpread {
  std::string Name;  // "D10", "D50", "D90", "mean", "sorting"
  std::string Unit;  // "um", "phi"
  Spread Value;
  std::optional<double> LimitPct;  // the CV it may reach, when it is judged
  bool Fails = false;
};

struct GroupResult {
  int N = 0;
  std::vector<ClassSpread> Classes;
  std::vector<MeasureSpread> Measures;  // D10, D50, D90, mean, sorting
  std::vector<CountPair> CountsFlagged;
  bool Judged = false;  // two runs or more with D10, D50 and D90
  bool Passes = true;
};

// The runs' classes are taken by their edges (runs of different tubes
// share the classes they both have).
GroupResult CompareReplicates(const std::vector<ReplicateRun>& runs, const ReplicateLimits& limits);

}  // namespace samplesets
