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
#include "tables/fields.h"

namespace statistics {

// A measure's value: none when not computed, a number (a double), or a
// term (a text). A measure is the double of its shortest single-precision
// text (SingleValue): the digits its single-precision data carry, 20.2
// rather than 20.200000762939453.
using ColumnValue = tables::Value;
using Column = tables::Field;

std::vector<Column> StatisticsColumns(const GrainStatistics& s);
// The values alone, in the same order: the names and units are those of
// NotComputedColumns(). With `wanted` (a flag per column), only the wanted
// values are given; the others are left empty.
std::vector<ColumnValue> StatisticsValues(const GrainStatistics& s,
                                          const std::vector<bool>* wanted = nullptr);

// Every column with its name and unit and no value: what a sample whose
// classes cannot be read as a distribution gives.
const std::vector<Column>& NotComputedColumns();

// The statistics of a result table (as FromResultTable reads it), or
// NotComputedColumns() when it is not a distribution.
std::vector<Column> ResultTableColumns(const state::ResultTable& table);
// The same for a table the analysis made for `tube`.
std::vector<Column> ResultTableColumns(const state::ResultTable& table, const state::Tube& tube);
// Its values alone (all empty when it is not a distribution).
std::vector<ColumnValue> ResultTableValues(const state::ResultTable& table,
                                           const std::vector<bool>* wanted = nullptr);

// The columns as one JSON object: a number, a term, or null when not
// computed, under each column's name.
inline nlohmann::ordered_json ColumnsJson(const std::vector<Column>& columns) {
  return tables::JsonObject(columns);
}

// A value as a table cell: the shortest decimal that reads back to the same
// double, a term as it stands, empty when not computed.
inline std::string CellText(const Column& c) { return tables::ValueText(c.Value); }

}  // namespace statistics
