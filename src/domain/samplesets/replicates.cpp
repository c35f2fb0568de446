/*
 * Measures how well repeated runs agree. CompareReplicates gathers each class percentage and each
 * statistic over the runs, passes the values to SpreadOf, and holds the variation of D10, D50 and
 * D90 against limits. Total counts are compared separately, pair by pair, and a flagged pair does
 * not change Passes.
 */
#include "samplesets/replicates.h"

#include <cmath>

#include "class_edges.h"

namespace samplesets {
namespace {

using detail::SameEdge;
using detail::Total;

}  // namespace

Spread SpreadOf(const std::vector<double>& values) {
  Spread s;
  s.N = static_cast<int>(values.size());
  if (values.empty()) return s;
  double sum = 0;
  for (double v : values) sum += v;
  s.Mean = sum / s.N;
  if (s.N < 2) return s;
  double squares = 0;
  for (double v : values) squares += (v - s.Mean) * (v - s.Mean);
  // Divides by N - 1, the sample deviation: 9 and 11 have mean 10, squares 2, deviation 1.414 and
  // variation 14.14 percent.
  s.Sd = std::sqrt(squares / (s.N - 1));
  // The variation stays unset for a mean of 0, and a negative mean still gives a positive one.
  if (s.Mean != 0) s.CvPct = *s.Sd / std::fabs(s.Mean) * 100.0;
  return s;
}

// A count's variance is about the count itself, so this is three deviations of the difference:
// 10000 and 10500 give about 429.5, and their gap of 500 disagrees.
double CountLimit(double n1, double n2) { return 3.0 * std::sqrt(n1 + n2); }

bool CountsDisagree(double n1, double n2) { return std::fabs(n1 - n2) > CountLimit(n1, n2); }

GroupResult CompareReplicates(const std::vector<ReplicateRun>& runs,
                              const ReplicateLimits& limits) {
  GroupResult g;
  g.N = static_cast<int>(runs.size());
  if (runs.empty()) return g;

  // The first run sets the classes; a run without a matching class adds no value, so N for that
  // class can be below the number of runs.
  for (const statistics::SizeClass& c : runs.front().Data.Classes) {
    std::vector<double> pct;
    for (const ReplicateRun& r : runs)
      for (const statistics::SizeClass& o : r.Data.Classes)
        if (SameEdge(o.LowerUm, c.LowerUm) && SameEdge(o.UpperUm, c.UpperUm))
          pct.push_back(100.0 * o.Amount / Total(r.Data));
    g.Classes.push_back({c.LowerUm, c.UpperUm, SpreadOf(pct)});
  }

  std::vector<statistics::GrainStatistics> stats;
  for (const ReplicateRun& r : runs) stats.push_back(statistics::ComputeStatistics(r.Data));
  bool all_percentiles = true;
  // Also clears all_percentiles when a run lacks the percentile, so the three calls must come
  // before Judged is set.
  auto percentile = [&](int p) {
    std::vector<double> v;
    for (const statistics::GrainStatistics& s : stats) {
      const statistics::Percentile* at = statistics::FindPercentile(s, p);
      if (at != nullptr && at->Um)
        v.push_back(*at->Um);
      else
        all_percentiles = false;
    }
    return v;
  };
  const Spread d10 = SpreadOf(percentile(10)), d50 = SpreadOf(percentile(50)),
               d90 = SpreadOf(percentile(90));
  std::vector<double> means, sortings;
  for (const statistics::GrainStatistics& s : stats) {
    if (!s.Graphic.Computed) continue;
    means.push_back(s.Graphic.MeanUm);
    sortings.push_back(s.Graphic.SortingPhi);
  }
  g.Judged = all_percentiles && g.N >= 2;
  // For fine material the limits on D10, D50 and D90 are doubled.
  const double widen = d50.N > 0 && d50.Mean < limits.FineD50Um ? 2.0 : 1.0;
  auto judged = [&](std::string name, const Spread& s, double limit) {
    MeasureSpread m{std::move(name), "um", s, limit * widen, false};
    m.Fails = g.Judged && m.Value.CvPct && *m.Value.CvPct > *m.LimitPct;
    if (m.Fails) g.Passes = false;
    return m;
  };
  g.Measures.push_back(judged("D10", d10, limits.OtherCvPct));
  g.Measures.push_back(judged("D50", d50, limits.D50CvPct));
  g.Measures.push_back(judged("D90", d90, limits.OtherCvPct));
  // Mean and sorting carry no limit, so they are reported but cannot fail the group.
  g.Measures.push_back({"mean", "um", SpreadOf(means), std::nullopt, false});
  g.Measures.push_back({"sorting", "phi", SpreadOf(sortings), std::nullopt, false});

  for (std::size_t i = 0; i < runs.size(); ++i)
    for (std::size_t j = i + 1; j < runs.size(); ++j) {
      if (!runs[i].TotalCount || !runs[j].TotalCount) continue;
      const double a = *runs[i].TotalCount, b = *runs[j].TotalCount;
      if (CountsDisagree(a, b)) {
        g.CountsFlagged.push_back({i, j, std::fabs(a - b), CountLimit(a, b)});
      }
    }
  return g;
}

}  // namespace samplesets
