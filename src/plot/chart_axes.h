// Tick positions for the chart's axes. Private to the plot library.
#pragma once

#include <vector>

namespace plot::detail {

// Sizes from `from_um` to `to_um` on a 1-2-5 series (1, 2, 5, 10, 20, ...),
// thinned to powers of ten when there would be more than `most`.
std::vector<double> SizeTicks(double from_um, double to_um, std::size_t most);

// Whole phi values within [lo, hi]; half values when there would be fewer than 3.
std::vector<double> PhiTicks(double lo, double hi);

// A round top for a value axis (1, 2 or 5 times a power of ten, the
// smallest at or above v) and its tick step.
struct ValueScale {
  double Top = 1.0;
  double Step = 0.2;
};
ValueScale RoundScale(double v);

}  // namespace plot::detail
