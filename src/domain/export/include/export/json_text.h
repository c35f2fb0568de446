// JSON values written straight onto the end of a text, compact, with the
// same bytes as the JSON library's dump without indent (UTF-8 kept as it
// is, an invalid sequence replaced by U+FFFD): a line of many values made
// without building an object for it.
#pragma once

#include <string>
#include <string_view>

#include "tables/fields.h"

namespace exporter {

void AppendJsonString(std::string& out, std::string_view text);
// A double as the library writes it: its shortest round-trip digits, "1.0"
// for a whole number, null for NaN and infinity.
void AppendJsonNumber(std::string& out, double value);
void AppendJsonInteger(std::string& out, long long value);
// A value as its type has it in JSON (tables::JsonForm).
void AppendJsonValue(std::string& out, const tables::Value& value);
// "name": the key of the next member.
void AppendJsonKey(std::string& out, std::string_view name);

}  // namespace exporter
