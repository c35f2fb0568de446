// The grain-size statistics of an archived sample, from its class table as
// the archive keeps it (each class's lower boundary and its volume % cut to
// four characters), as named columns for the table formats.
#pragma once

#include <string>
#include <vector>

#include "archive/reader.h"
#include "state/run_state.h"
#include "statistics/statistics_columns.h"

namespace exporter {

// The column names, in the order every sample gives them.
const std::vector<std::string>& StatisticsHeader();

// The class table of the sample as the statistics read it: the reported
// classes, each with its boundary and volume %. Unreadable is the first
// class group at which the table does not read whole (a boundary or a
// percentage that is not a number, or a group past the reported classes
// that is not 0 and 0), 0 when it does; Rows are then not the sample's.
struct ClassTable {
  state::ResultTable Rows{};
  std::size_t Unreadable = 0;
};
ClassTable ArchivedClassTable(const archive::SampleValues& s);

// The statistics of the sample: one column per name of StatisticsHeader,
// all empty when its class table does not read whole (ArchivedClassTable)
// or is not a distribution.
std::vector<statistics::Column> SampleStatistics(const archive::SampleValues& s);
// The same values alone, for many samples: their names and units are those
// of statistics::NotComputedColumns(). With `wanted`, only those values
// (statistics::StatisticsValues).
std::vector<statistics::ColumnValue> SampleStatisticValues(
    const archive::SampleValues& s, const std::vector<bool>* wanted = nullptr);

}  // namespace exporter
