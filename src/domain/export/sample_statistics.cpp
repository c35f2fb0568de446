/*
 * Computes a sample's statistics from its archived class table, as named columns or as bare
 * values. One unreadable row is enough to leave them all empty.
 */
#include "export/sample_statistics.h"

namespace exporter {

const std::vector<std::string>& StatisticsHeader() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const statistics::Column& c : statistics::NotComputedColumns()) n.push_back(c.Name);
    return n;
  }();
  return names;
}

std::vector<statistics::Column> SampleStatistics(const archive::SampleValues& s) {
  const archive::ClassTable t = archive::ArchivedClassTable(s);
  if (t.Unreadable != 0) return statistics::NotComputedColumns();
  return statistics::ResultTableColumns(t.Rows);
}

std::vector<statistics::ColumnValue> SampleStatisticValues(const archive::SampleValues& s,
                                                           const std::vector<bool>* wanted) {
  const archive::ClassTable t = archive::ArchivedClassTable(s);
  // One empty value per header name, even when `wanted` asks for fewer.
  if (t.Unreadable != 0) return std::vector<statistics::ColumnValue>(StatisticsHeader().size());
  return statistics::ResultTableValues(t.Rows, wanted);
}

}  // namespace exporter
