#include "export/sample_statistics.h"

namespace exporter {

const std::vector<std::string>& StatisticsHeader() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const statistics::Column& c : statistics::NotComputedColumns()) n.push_back(c.Name);
    return n;
  }();
  return names;
}

std::vector<statistics::Column> SampleStatistics(const archive::SampleValues& s) {
  state::ResultTable table{};
  for (std::size_t k = 1; k <= s.ReportedClasses; ++k) {
    const archive::ClassValues& c = s.Classes[k - 1];
    if (!c.Boundary.Value || !c.Percent.Value) return statistics::NotComputedColumns();
    table[k] = {static_cast<float>(*c.Boundary.Value), static_cast<float>(*c.Percent.Value)};
  }
  return statistics::ResultTableColumns(table);
}

}  // namespace exporter
