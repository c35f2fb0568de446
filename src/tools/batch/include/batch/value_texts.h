// A field's value as the CSV and JSON writers put it, for every writer of
// the tools that writes batch values.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "batch/formats.h"

namespace batch {

// A CSV field: empty for nothing, a number as its shortest text, a text
// quoted as RFC 4180 needs.
std::string CsvValue(const Value& v);

// A JSON value: null for nothing; a single-precision number carries the
// decimal the CSV shows.
nlohmann::ordered_json JsonValue(const Value& v);

}  // namespace batch
