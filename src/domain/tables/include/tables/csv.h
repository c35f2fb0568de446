// Comma-separated values as RFC 4180 has them: fields separated by commas,
// records ended by CR LF, a field quoted when it holds a comma, a quote,
// CR or LF (a quote inside doubled).
//
// A spreadsheet opening the file takes a cell that begins with =, +, -, @,
// a tab or a carriage return for a formula. A text cell that begins so is
// written with a ' before it, which the spreadsheet shows as text; a number
// cell is written as it stands (-0.5 stays -0.5). Which a cell is follows
// from what it holds, never from how its text looks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tables/fields.h"

namespace tables {

enum class CellKind { Text, Number };

// True for a text that a spreadsheet would read as a formula.
bool LooksLikeFormula(std::string_view text);

std::string CsvField(std::string_view value, CellKind kind = CellKind::Text);
// The same written onto the end of `out`.
void AppendCsvField(std::string& out, std::string_view value, CellKind kind = CellKind::Text);
std::string CsvField(const Cell& cell);
// A value as its cell: a number cell for a number (tables/fields.h).
void AppendCsvValue(std::string& out, const Value& v);
// A record of text cells (a header row).
std::string CsvRecord(const std::vector<std::string>& texts);
std::string CsvRecord(const std::vector<Cell>& cells);
// The record, line end and all, written onto the end of `out`.
void AppendCsvRecord(std::string& out, const std::vector<Cell>& cells);

}  // namespace tables
