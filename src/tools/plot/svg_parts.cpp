/*
 * Builds the charts' SVG text and line elements as strings, formatting their coordinates through
 * SvgNumber. Of the string arguments only a text's body is escaped; anchor and class go into the
 * attributes as given, so pass plain names there.
 */
#include "svg_parts.h"

#include "plot/plot.h"
#include "statistics/number_format.h"

namespace plot::detail {

std::string SvgNumber(double v) { return statistics::FixedText(v, 1); }

std::string SvgText(double x, double y, const std::string& anchor, const std::string& cls,
                    const std::string& body) {
  return "<text x=\"" + SvgNumber(x) + "\" y=\"" + SvgNumber(y) + "\" text-anchor=\"" + anchor +
         "\" class=\"" + cls + "\">" + EscapeMarkup(body) + "</text>\n";
}

std::string SvgLine(double x1, double y1, double x2, double y2, const std::string& cls) {
  return "<line x1=\"" + SvgNumber(x1) + "\" y1=\"" + SvgNumber(y1) + "\" x2=\"" + SvgNumber(x2) +
         "\" y2=\"" + SvgNumber(y2) + "\" class=\"" + cls + "\"/>\n";
}

}  // namespace plot::detail
