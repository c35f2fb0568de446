// The statistics as named columns, for CSV and JSON writers: one column per
// measure, in a fixed order, whether or not it could be computed (an empty
// value then).
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "statistics/grain_statistics.h"

namespace statistics {

struct Column {
  std::string Name;  // snake_case, with the unit as its last part where it has one
  std::string Unit;  // "um", "phi", "%", or empty for pure numbers and terms
  std::variant<std::monostate, double, std::string> Value;
};

std::vector<Column> StatisticsColumns(const GrainStatistics& s);

}  // namespace statistics
