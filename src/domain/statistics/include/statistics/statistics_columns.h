// The statistics as named columns, for CSV and JSON writers: one column per
// measure, in a fixed order, whether or not it could be computed (an empty
// value then).
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

#include "state/run_state.h"
#include "statistics/grain_statistics.h"
#include "tables/csv.h"

namespace statistics {

// A measure's value: none when not computed, a number, or a term.
using ColumnValue = std::variant<std::monostate, double, std::string>;

struct Column {
  std::string Name;  // snake_case, with the unit as its last part where it has one
  std::string Unit;  // "um", "phi", "%", or empty for pure numbers and terms
  // A measure is the double of its shortest single-precision text (SingleValue):
  // the digits its single-precision data carry, 20.2 rather than
  // 20.200000762939453.
  ColumnValue Value;
};

std::vector<Column> StatisticsColumns(const GrainStatistics& s);
// The values alone, in the same order: the names and units are those of
// NotComputedColumns().
std::vector<ColumnValue> StatisticsValues(const GrainStatistics& s);

// Every column with its name and unit and no value: what a sample whose
// classes cannot be read as a distribution gives.
const std::vector<Column>& NotComputedColumns();

// The statistics of a result table (as FromResultTable reads it), or
// NotComputedColumns() when it is not a distribution.
std::vector<Column> ResultTableColumns(const state::ResultTable& table);
// The same for a table the analysis made for `tube`.
std::vector<Column> ResultTableColumns(const state::ResultTable& table, const state::Tube& tube);
// Its values alone (all empty when it is not a distribution).
std::vector<ColumnValue> ResultTableValues(const state::ResultTable& table);

// The columns as one JSON object: a number, a term, or null when not
// computed, under each column's name.
nlohmann::ordered_json ColumnsJson(const std::vector<Column>& columns);

// A value as a table cell: the shortest decimal that reads back to the same
// double, a term as it stands, empty when not computed.
std::string CellText(const Column& c);
std::string CellText(const ColumnValue& v);
// The same as a CSV cell: a number cell for a value, a text cell for a term.
tables::Cell CsvCell(const Column& c);
tables::Cell CsvCell(const ColumnValue& v);

}  // namespace statistics
