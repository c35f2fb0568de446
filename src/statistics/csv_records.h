// Splits CSV text (RFC 4180: comma separated, fields optionally in double
// quotes with "" for a quote, CRLF or LF line ends) into records.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace statistics::detail {

struct CsvRecord {
  int Line = 0;  // the line the record starts on, from 1
  std::vector<std::string> Fields;
  std::vector<bool> Quoted;  // per field: it was written in quotes
};

struct CsvText {
  std::vector<CsvRecord> Records;  // blank lines left out
  int ErrorLine = 0;               // 0, or the line of a malformed record
  std::string Error;
};

CsvText SplitCsv(std::string_view text);

}  // namespace statistics::detail
