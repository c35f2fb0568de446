// The one model of a row that every writer of the tools takes: typed
// fields, each a name, a unit and a value. The value's type, never the
// field's name, decides how a writer puts it:
//
//   type          CSV cell                      JSON
//   none          empty                         null
//   text          the text (a formula guarded)  a string
//   integer       its digits                    a number
//   single        shortest single-precision     the double of that text
//   double        shortest double               a number
//   stored number the stored text exactly       its number, or null
//   date          the ISO 8601 text             a string
//
// A row of many samples shares its names and units: its cells are values
// alone, in the order of a header.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tables {

// A number as a file stores it: its text is what a table shows ("3.50"
// stays "3.50"), its number what a writer of numbers takes (none when
// the text does not read as one).
struct StoredNumber {
  std::string Text;
  std::variant<std::monostate, long long, double> Number;
  bool operator==(const StoredNumber&) const = default;
};

// A date or a time in ISO 8601 ("2001-03-07", "14:05:09").
struct Date {
  std::string Text;
  bool operator==(const Date&) const = default;
};

using Value =
    std::variant<std::monostate, std::string, long long, float, double, StoredNumber, Date>;

// A field of a row whose names are those of its header: the value alone.
struct Cell {
  tables::Value Value;
};

// A field with its name and unit, for a record on its own.
struct Field {
  std::string Name;  // snake_case, with the unit as its last part where it has one
  std::string Unit;  // "um", "phi", "%", or empty for pure numbers and texts
  tables::Value Value;
};

inline Cell TextCell(std::string text) { return {std::move(text)}; }
// A number given as its text, written as it stands.
inline Cell NumberCell(std::string number) { return {StoredNumber{std::move(number), {}}}; }

// The value as a table shows it: the shortest decimal that reads back to
// the same number, a text as it stands, empty for none.
std::string ValueText(const Value& v);
// The same written onto the end of `out`.
void AppendValueText(std::string& out, const Value& v);
// True for a value a spreadsheet takes as a number: its cell is never
// guarded against formulas.
bool IsNumber(const Value& v);

inline bool operator==(const Cell& cell, std::string_view text) {
  return ValueText(cell.Value) == text;
}

// The JSON form of a value: null, a string, a whole number or a double.
using JsonScalar = std::variant<std::nullptr_t, std::string_view, long long, double>;
JsonScalar JsonForm(const Value& v);
// The same as a value of the JSON library.
nlohmann::ordered_json JsonValue(const Value& v);
// The fields as one JSON object, each under its name.
nlohmann::ordered_json JsonObject(const std::vector<Field>& fields);

}  // namespace tables
