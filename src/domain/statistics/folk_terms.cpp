/*
 * Puts words to the sorting, skewness and kurtosis values that ComputeGraphic works out. Sorting
 * and kurtosis go through FromBands with a table of ascending lower limits, while skewness is
 * judged by its magnitude and takes its direction from the sign. The returned views point at
 * string literals, so they stay valid.
 */
#include "statistics/folk_terms.h"

#include <array>
#include <utility>

namespace statistics {
namespace {

// Terms by ascending lower limit; a value takes the last term whose lower
// limit it reaches.
using Band = std::pair<double, std::string_view>;

template <std::size_t N>
std::string_view FromBands(const std::array<Band, N>& bands, double v) {
  // A value below the first limit, or NaN, keeps this first term.
  std::string_view term = bands[0].second;
  // The loop runs to the end, so the last limit reached wins and the table must stay ascending:
  // 0.71 passes 0, 0.35 and 0.50 and ends as "moderately sorted".
  for (const Band& b : bands)
    if (v >= b.first) term = b.second;
  return term;
}

}  // namespace

std::string_view SortingTerm(double s) {
  static constexpr std::array<Band, 7> kBands = {{{0.0, "very well sorted"},
                                                  {0.35, "well sorted"},
                                                  {0.50, "moderately well sorted"},
                                                  {0.71, "moderately sorted"},
                                                  {1.00, "poorly sorted"},
                                                  {2.00, "very poorly sorted"},
                                                  {4.00, "extremely poorly sorted"}}};
  return FromBands(kBands, s);
}

std::string_view KurtosisTerm(double k) {
  static constexpr std::array<Band, 6> kBands = {{{0.0, "very platykurtic"},
                                                  {0.67, "platykurtic"},
                                                  {0.90, "mesokurtic"},
                                                  {1.11, "leptokurtic"},
                                                  {1.50, "very leptokurtic"},
                                                  {3.00, "extremely leptokurtic"}}};
  return FromBands(kBands, k);
}

std::string_view SkewnessTerm(double sk) {
  // Symmetrical about zero: a limit belongs to the term nearer zero.
  const double a = sk < 0.0 ? -sk : sk;
  // Limits are inclusive here, unlike in the bands.
  if (a <= 0.10) return "near-symmetrical";
  if (a <= 0.30) return sk > 0.0 ? "fine-skewed" : "coarse-skewed";
  return sk > 0.0 ? "strongly fine-skewed" : "strongly coarse-skewed";
}

}  // namespace statistics
