// Comma-separated values as RFC 4180 has them: fields separated by commas,
// records ended by CR LF, a field quoted when it holds a comma, a quote,
// CR or LF (a quote inside doubled).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tables {

std::string CsvField(std::string_view text);
std::string CsvRecord(const std::vector<std::string>& fields);

}  // namespace tables
