// What the pictures of a selection share: a colour and dash per sample, the
// legend that names each sample, and the size frame (log micrometres
// across, phi above, the Wentworth limits marked). Private to the report.
#pragma once

#include <string>
#include <vector>

#include "report/report.h"

namespace report::detail {

// The stroke of sample k (from 0): ten colours, then the same ten dashed.
std::string SeriesStyle(std::size_t k);

// The samples that are drawn (their class table read), in selection order.
std::vector<const ReportSample*> Drawn(const std::vector<ReportSample>& samples);

// A legend from y down, in columns across [left, right]; the y below it.
double Legend(std::string& svg, const std::vector<const ReportSample*>& drawn, double left,
              double right, double y);

// The opening of a standalone picture, with its title and the common style.
std::string Open(double width, double height, const std::string& cls, const std::string& title);

// A log size axis from the finest to the coarsest size of the drawn samples.
struct SizeFrame {
  double FromUm = 1, ToUm = 100;
  double Left = 0, Right = 1;
  double X(double um) const;
  // The um axis below at `bottom`, the phi axis above at `top`, minor
  // ticks, the Wentworth limits as lines between them with the fractions
  // named at the foot.
  void Draw(std::string& svg, double top, double bottom) const;
};
SizeFrame FrameOf(const std::vector<const ReportSample*>& drawn, double left, double right);

// The cumulative % finer at each class edge: (um, %) from the finest edge.
std::vector<std::pair<double, double>> CumulativeFiner(const statistics::Distribution& d);

}  // namespace report::detail
