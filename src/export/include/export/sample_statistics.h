// The grain-size statistics of an archived sample, from its class table as
// the archive keeps it (each class's lower boundary and its volume % cut to
// four characters), as named columns for the table formats.
#pragma once

#include <string>
#include <vector>

#include "archive/reader.h"
#include "statistics/statistics_columns.h"

namespace exporter {

// The column names, in the order every sample gives them.
const std::vector<std::string>& StatisticsHeader();

// The statistics of the sample: one column per name of StatisticsHeader,
// all empty when the class table cannot be read as a distribution (a
// damaged boundary or percentage).
std::vector<statistics::Column> SampleStatistics(const archive::SampleValues& s);

}  // namespace exporter
