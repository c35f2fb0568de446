// The grain-size statistics of an archived sample, from its class table as
// the archive keeps it (each class's lower boundary and its volume % cut to
// four characters), as named columns for the table formats.
#pragma once

#include <string>
#include <vector>

#include "archive/archived_classes.h"
#include "archive/reader.h"
#include "state/run_state.h"
#include "statistics/statistics_columns.h"

namespace exporter {

// The column names, in the order every sample gives them.
const std::vector<std::string>& StatisticsHeader();

// The statistics of the sample: one column per name of StatisticsHeader,
// all empty when its class table does not read whole (archive::ArchivedClassTable)
// or is not a distribution.
std::vector<statistics::Column> SampleStatistics(const archive::SampleValues& s);
// The same values alone, for many samples: their names and units are those
// of statistics::NotComputedColumns(). With `wanted`, only those values
// (statistics::StatisticsValues).
std::vector<statistics::ColumnValue> SampleStatisticValues(
    const archive::SampleValues& s, const std::vector<bool>* wanted = nullptr);

}  // namespace exporter
