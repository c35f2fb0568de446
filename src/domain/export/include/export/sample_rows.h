// The rows an archived sample becomes in a table: the wide form (one row
// per sample: its fields, then each class's lower boundary and volume %)
// and the long form (one row per sample and class, for R and pandas). The
// header names carry the units. Texts are UTF-8; numbers are the archived
// texts exactly as stored. The wide form and the JSON object also carry the
// sample's grain-size statistics, computed from the archived class table.
// A percentage that an older writer stored as the front of its exponent
// form and that the reader recovered as below 0.1 % (archive/class_table.h)
// is 0 in every number and table cell, never its text's value; the wide
// form names those rows in `recovered_rows` ("1 12"), the long form marks
// each in `recovered` (1 or 0), the JSON object gives "recovered": true in
// the class and the rows in "recovered_rows" (both only when there are any).
#pragma once

#include <string>
#include <vector>

#include "archive/reader.h"
#include "tables/csv.h"

namespace exporter {

// Where a sample comes from: the archive folder as given, and the sample.
struct ArchivedSample {
  std::string Folder;
  archive::SampleValues Sample;
};

std::vector<std::string> WideHeader();
// Each cell a number cell where the archive holds a number that reads as
// one, else a text cell.
std::vector<tables::Cell> WideRow(const ArchivedSample& s);
// The wide row as one CSV record, line end and all, written onto the end
// of `out` without the row being gathered first.
void AppendWideCsv(std::string& out, const ArchivedSample& s);

std::vector<std::string> LongHeader();
std::vector<std::vector<tables::Cell>> LongRows(const ArchivedSample& s);

// One JSON object on one line (no line end): the fields and a "classes"
// array of {class, lower_um, lower_um_text, volume_pct, volume_pct_text}:
// each number as a JSON number (null when its archived text is not a plain
// decimal) and as the archived text itself, so that nothing is lost
// ("3.50" stays "3.50").
std::string JsonLine(const ArchivedSample& s);
// The same written onto the end of `out`.
void AppendJsonLine(std::string& out, const ArchivedSample& s);

}  // namespace exporter
