/*
 * Checks size classes and amounts and builds the ordered, gap-free Distribution that the
 * statistics work on. MakeDistribution validates the classes in the order given, sorts them, then
 * joins neighbours edge to edge while adding up the total. The total, note and width functions
 * read the result, and the phi conversions stand alone.
 */
#include "statistics/distribution.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "statistics/number_format.h"

namespace statistics {
namespace {

std::string Number(double v) { return ExactText(v); }

std::string ClassText(const SizeClass& c) {
  return Number(c.LowerUm) + "-" + Number(c.UpperUm) + " um";
}

void CheckOutside(double amount, const char* what) {
  if (!std::isfinite(amount) || amount < 0.0)
    throw DistributionError(std::string("the amount ") + what + " is not a number of zero or more",
                            -1);
}

}  // namespace

double TotalAmount(const Distribution& d) {
  double total = d.BelowRange + d.AboveRange;
  for (const SizeClass& c : d.Classes) total += c.Amount;
  return total;
}

std::optional<std::string> RescaleNote(const Distribution& d) {
  const double total = TotalAmount(d);
  // Comparing at two decimals keeps rounding in the sum from raising the note.
  if (FixedText(total, 2) == "100.00") return std::nullopt;
  return "The amounts given add up to " + SingleText(total) +
         ", not 100: every percentage shown is a share of that total, rescaled to 100 %.";
}

const char* BasisName(Basis basis) { return basis == Basis::Volume ? "volume" : "number"; }

// 1000 um is phi 0 and 500 um is phi 1, so phi falls as size grows. The size must be above zero.
double PhiOf(double um) { return -std::log2(um / 1000.0); }
double UmOf(double phi) { return 1000.0 * std::exp2(-phi); }

std::optional<double> CommonWidthPhi(const Distribution& d) {
  // The width is a log ratio, so 2-4 um and 4-8 um are both 1 phi wide. Classes that fill gaps
  // count too: 2-4, 4-16 and 16-32 um have no common width.
  const double width_phi = std::log2(d.Classes.front().UpperUm / d.Classes.front().LowerUm);
  for (const SizeClass& c : d.Classes)
    if (std::fabs(std::log2(c.UpperUm / c.LowerUm) - width_phi) > 0.02 * width_phi)
      return std::nullopt;
  return width_phi;
}

Distribution MakeDistribution(Basis basis, std::vector<SizeClass> classes, double below_range,
                              double above_range) {
  CheckOutside(below_range, "finer than the classes");
  CheckOutside(above_range, "coarser than the classes");
  if (classes.empty()) throw DistributionError("there are no size classes", -1);
  for (std::size_t i = 0; i < classes.size(); ++i) {
    const SizeClass& c = classes[i];
    const int at = static_cast<int>(i);
    // NaN would slip through the comparisons below, so finiteness is tested first.
    if (!std::isfinite(c.LowerUm) || !std::isfinite(c.UpperUm) || c.LowerUm <= 0.0)
      throw DistributionError("the class edges must be sizes above 0 um", at);
    if (c.LowerUm >= c.UpperUm)
      throw DistributionError("the lower edge " + Number(c.LowerUm) +
                                  " um is not below the upper edge " + Number(c.UpperUm) + " um",
                              at);
    if (!std::isfinite(c.Amount) || c.Amount < 0.0)
      throw DistributionError("the amount must be a number of zero or more", at);
  }

  // Sorting indices instead of the classes lets an overlap error still name the class by its place
  // in the caller's order.
  std::vector<std::size_t> order(classes.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return classes[a].LowerUm < classes[b].LowerUm;
  });

  Distribution d;
  d.Kind = basis;
  d.BelowRange = below_range;
  d.AboveRange = above_range;
  double total = below_range + above_range;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const SizeClass& c = classes[order[k]];
    if (!d.Classes.empty()) {
      const SizeClass& prev = d.Classes.back();
      // Edges read from text can differ in the last digits of a round trip.
      const double tolerance = 1e-9 * c.LowerUm;
      // At a lower edge of 100 um the tolerance is 1e-7 um, and a smaller mismatch counts as
      // neither overlap nor gap.
      if (c.LowerUm < prev.UpperUm - tolerance)
        throw DistributionError(
            "the class " + ClassText(c) + " overlaps the class " + ClassText(prev),
            static_cast<int>(order[k]));
      // Given 2-4 and 8-16 um, this adds an empty 4-8 um class. The push may move the vector's
      // storage, so prev must not be used after it.
      if (c.LowerUm > prev.UpperUm + tolerance) d.Classes.push_back({prev.UpperUm, c.LowerUm, 0.0});
    }
    SizeClass kept = c;
    // Takes the neighbour's edge exactly, so that no tiny step remains between classes. back() is
    // read afresh because it may now be the gap class.
    if (!d.Classes.empty()) kept.LowerUm = d.Classes.back().UpperUm;
    d.Classes.push_back(kept);
    total += c.Amount;
  }
  // Every share is divided by this total, so all-zero amounts are refused, as are finite amounts
  // whose sum overflows to infinity.
  if (!(total > 0.0) || !std::isfinite(total))
    throw DistributionError("the amounts add up to " + Number(total) + "; nothing to describe", -1);
  return d;
}

}  // namespace statistics
