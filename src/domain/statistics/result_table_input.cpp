/*
 * Turns a result table into a volume distribution in one of two ways. Without a tube, each stored
 * lower boundary is matched to a TaBounds entry and the rows must climb that list one step at a
 * time; with a tube, the class limits come from the tube and only the volume % is read from the
 * table. Both end in MakeDistribution.
 */
#include "statistics/result_table_input.h"

#include <cmath>

#include "statistics/number_format.h"

namespace statistics {
namespace {

// The TaBounds index of a stored lower boundary.
std::size_t BoundIndex(float lower, int row) {
  if (const std::optional<std::size_t> i = TaBoundIndex(lower)) return *i;
  // The text counts rows from 1, while the second argument counts from 0.
  throw DistributionError(
      "row " + std::to_string(row) + ": " + ExactText(lower) + " um is not a TA II class boundary",
      row - 1);
}

}  // namespace

std::optional<std::size_t> TaBoundIndex(double um) {
  for (std::size_t i = 1; i < state::TaBounds.size(); ++i) {
    const double b = state::TaBounds[i];
    // The tolerance scales with the boundary: for 20 um it takes 19.9 to 20.1.
    if (std::fabs(um - b) <= 0.005 * b) return i;
  }
  return std::nullopt;
}

Distribution FromResultTable(const state::ResultTable& table, double below_pct, double above_pct) {
  std::vector<SizeClass> classes;
  std::size_t previous = 0;
  for (int k = 1; k <= state::kTaClasses; ++k) {
    const state::ResultRow& r = table[static_cast<std::size_t>(k)];
    if (r.LowerBound == 0.0f) break;
    const std::size_t i = BoundIndex(r.LowerBound, k);
    // TaBoundIndex never gives 0, so 0 can mean no row yet; a repeated, skipped or falling
    // boundary throws.
    if (previous != 0 && i != previous + 1)
      throw DistributionError(
          "row " + std::to_string(k) + ": the classes do not follow one another", k - 1);
    if (i + 1 >= state::TaBounds.size())
      throw DistributionError(
          "row " + std::to_string(k) + ": the last TA II boundary has no class above it", k - 1);
    previous = i;
    classes.push_back({state::TaBounds[i], state::TaBounds[i + 1], r.VolumePct});
  }
  return MakeDistribution(Basis::Volume, std::move(classes), below_pct, above_pct);
}

Distribution FromResultTable(const state::ResultTable& table, const state::Tube& tube,
                             double below_pct, double above_pct) {
  std::vector<SizeClass> classes;
  for (int k = 1; k <= tube.ReportedClasses(); ++k) {
    const int c = tube.ClassOfRow(k);
    classes.push_back(
        {tube.LowerBound(c), tube.UpperBound(c), table[static_cast<std::size_t>(k)].VolumePct});
  }
  return MakeDistribution(Basis::Volume, std::move(classes), below_pct, above_pct);
}

}  // namespace statistics
