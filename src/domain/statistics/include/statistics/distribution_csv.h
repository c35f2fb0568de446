// A distribution from CSV text: a header row naming the columns lower_um,
// upper_um and amount (any order, any case; other columns are ignored), then
// one class per row. A row with no lower edge (empty or 0) holds the amount
// finer than the first class, one with no upper edge (empty or "inf") the
// amount coarser than the last: sizes the measurement did not resolve.
// Numbers take a point for the decimals. A column `sample` holding one text
// on every row names the distribution.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "statistics/distribution.h"

namespace statistics {

struct CsvProblem {
  int Line = 0;  // from 1; 0 for the file as a whole
  std::string Message;
};

struct CsvDistribution {
  std::optional<Distribution> Value;  // set when there are no problems
  std::vector<CsvProblem> Problems;
  std::string Name;  // the `sample` column's text, when every row has the same
};

CsvDistribution ReadDistributionCsv(std::string_view text, Basis basis);

}  // namespace statistics
