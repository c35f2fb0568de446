// A file's result as text, as one CSV row or as one JSON line. The CSV and
// JSON writers take their fields from the two column lists below, so that
// a further figure (a statistic, say) is one more entry there.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "batch/capture_analysis.h"
#include "tables/fields.h"

namespace batch {

// A field's value (tables/fields.h): nothing (an empty CSV field, JSON
// null), a text, a whole number, or a single or double precision number
// written as the shortest decimal that reads back to the same value.
using Value = tables::Value;

// A figure of the sample.
struct Column {
  std::string_view Name;  // CSV heading and JSON key, with its unit
  std::function<Value(const FileResult&)> Of;
};
// A figure of one row of the result table (row 1 = the first reported class).
struct ClassColumn {
  std::string_view Name;
  std::function<Value(const FileResult&, int row)> Of;
};

const std::vector<Column>& SampleColumns();
const std::vector<ClassColumn>& ClassColumns();

// A further field of a file, after the columns above: a tool's own figure.
using Field = tables::Field;

// The text output of an analysed file: its name, then the summary and the
// result block as the screen shows them.
std::string TextReport(const FileResult& file);

// RFC 4180: the heading row, and one row per analysed file, each ended by
// CR LF. The class columns repeat for rows 1 to the largest number of
// reported classes of any tube, suffixed _1, _2, ...; rows a tube does not
// report are empty.
std::string CsvHeading(const std::vector<std::string>& further = {});
std::string CsvRow(const FileResult& file, const std::vector<Field>& further = {});

// One JSON object on one line, ended by "\n": the sample columns as keys,
// "classes" an array of one object per reported class, and "header" the
// 48 decoded settings with their labels.
// Further fields follow "statistics" as keys of their own.
std::string JsonLine(const FileResult& file, const std::vector<Field>& further = {});

// A number as the shortest decimal that reads back to the same value, with
// "." whatever the locale.
std::string ShortestText(float v);
std::string ShortestText(double v);

}  // namespace batch
