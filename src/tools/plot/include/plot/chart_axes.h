// Tick positions for the charts' axes and the small SVG pieces every chart
// draws with, for the charts of the plot library and of the report.
#pragma once

#include <string>
#include <vector>

namespace plot::detail {

// Sizes from `from_um` to `to_um` on a 1-2-5 series (1, 2, 5, 10, 20, ...),
// thinned to powers of ten when there would be more than `most`.
std::vector<double> SizeTicks(double from_um, double to_um, std::size_t most);

// The minor ticks of a log size axis: 2 to 9 times each power of ten
// within the range, those of SizeTicks' 1-2-5 series included.
std::vector<double> MinorSizeTicks(double from_um, double to_um);

// Whole phi values within [lo, hi]; half values when there would be fewer than 3.
std::vector<double> PhiTicks(double lo, double hi);

// Halfway between the phi ticks (and half a step beyond the ends), within [lo, hi].
std::vector<double> MinorPhiTicks(const std::vector<double>& ticks, double lo, double hi);

// A round top for a value axis (1, 2 or 5 times a power of ten, the
// smallest at or above v) and its tick step.
struct ValueScale {
  double Top = 1.0;
  double Step = 0.2;
};
ValueScale RoundScale(double v);

// A coordinate to one decimal.
std::string N(double v);
// A tick value as short as it reads: 0.5, 2, 10, 1.2.
std::string TickText(double v);
// <text> and <line> elements with a class; the text is escaped.
std::string Text(double x, double y, const std::string& anchor, const std::string& cls,
                 const std::string& body);
std::string Line(double x1, double y1, double x2, double y2, const std::string& cls);

}  // namespace plot::detail
