// A control chart: a reference material's runs in time order against the
// mean of its baseline and the lines at 1, 2 and 3 SD, each point coloured
// by the worst control rule it takes part in. Text in, text out; no I/O.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace plot {

enum class PointState { InControl, Warning, Rejected };

struct ChartPoint {
  std::string Label;  // a tooltip: "run 3, sample 12, 2001-03-07: 20.41 um"
  double Value = 0.0;
  PointState State = PointState::InControl;
  std::string Rule;  // the rule that coloured it; empty when in control
};

struct ControlChart {
  std::string Title;
  std::string Unit;  // of the values, "um"
  double Mean = 0.0, Sd = 0.0;
  std::optional<double> Certified;  // drawn as a line of its own
  std::vector<ChartPoint> Points;
};

// A standalone SVG document.
std::string ControlChartSvg(const ControlChart& chart);

}  // namespace plot
