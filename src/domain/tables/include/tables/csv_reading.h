// Reading comma-separated values as RFC 4180 has them (fields optionally in
// double quotes with "" for a quote, CRLF or LF line ends), and as
// spreadsheets write them where the comma is the decimal mark: fields
// separated by semicolons (or tabs) and numbers with a decimal comma.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tables {

struct CsvRow {
  int Line = 0;  // the line the record starts on, from 1
  std::vector<std::string> Fields;
  std::vector<bool> Quoted;  // per field: it was written in quotes
};

struct CsvText {
  std::vector<CsvRow> Records;  // blank lines left out
  char Separator = ',';
  int ErrorLine = 0;  // 0, or the line of a malformed record
  std::string Error;
};

// The separator of the text, from its first line that is not blank: a
// semicolon or a tab outside quotes makes it that, else it is the comma.
char DetectSeparator(std::string_view text);

// Splits the text (a UTF-8 byte order mark skipped) at `separator`.
CsvText SplitCsv(std::string_view text, char separator = ',');

// A decimal number: [+-]digits[.digits][e[+-]digits], finite. Where the
// separator is not the comma, a comma may stand for the point ("3,5").
std::optional<double> CsvNumber(std::string_view field, char separator = ',');

// The field without the blanks around it.
std::string Trimmed(std::string_view field);

}  // namespace tables
