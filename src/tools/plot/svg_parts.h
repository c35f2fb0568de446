// The pieces of the charts' SVG. Private to the plot library.
#pragma once

#include <string>

namespace plot::detail {

// A coordinate to one decimal.
std::string SvgNumber(double v);
// A text element with the body escaped.
std::string SvgText(double x, double y, const std::string& anchor, const std::string& cls,
                    const std::string& body);
std::string SvgLine(double x1, double y1, double x2, double y2, const std::string& cls);

}  // namespace plot::detail
