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

ClassTable ArchivedClassTable(const archive::SampleValues& s) {
  ClassTable t;
  // A damaged boundary ends the reported classes early, so the groups past
  // them are read too: the leading classes alone are not the sample.
  for (std::size_t k = 1; k <= s.Classes.size(); ++k) {
    const archive::ClassValues& c = s.Classes[k - 1];
    const bool reads = c.Boundary.Value && c.Percent.Value;
    const bool reported = k <= s.ReportedClasses;
    if (!reads || (!reported && (*c.Boundary.Value != 0.0 || *c.Percent.Value != 0.0))) {
      t.Unreadable = k;
      return t;
    }
    if (reported)
      t.Rows[k] = {static_cast<float>(*c.Boundary.Value), static_cast<float>(*c.Percent.Value)};
  }
  return t;
}

std::vector<statistics::Column> SampleStatistics(const archive::SampleValues& s) {
  const ClassTable t = ArchivedClassTable(s);
  if (t.Unreadable != 0) return statistics::NotComputedColumns();
  return statistics::ResultTableColumns(t.Rows);
}

std::vector<statistics::ColumnValue> SampleStatisticValues(const archive::SampleValues& s,
                                                           const std::vector<bool>* wanted) {
  const ClassTable t = ArchivedClassTable(s);
  if (t.Unreadable != 0) return std::vector<statistics::ColumnValue>(StatisticsHeader().size());
  return statistics::ResultTableValues(t.Rows, wanted);
}

}  // namespace exporter
