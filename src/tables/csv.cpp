#include "tables/csv.h"

namespace tables {

bool LooksLikeFormula(std::string_view text) {
  if (text.empty()) return false;
  switch (text.front()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
      return true;
    default:
      return false;
  }
}

std::string CsvField(std::string_view value, CellKind kind) {
  const bool guarded = kind == CellKind::Text && LooksLikeFormula(value);
  // One pass: the quotes are doubled on the way, and the field is put in
  // quotes at the end when anything in it needs them.
  std::string field;
  field.reserve(value.size() + 3);
  if (guarded) field += '\'';
  bool quoted = false;
  for (char c : value) {
    switch (c) {
      case '"':
        field += '"';
        quoted = true;
        break;
      case ',':
      case '\r':
      case '\n':
        quoted = true;
        break;
      default:
        break;
    }
    field += c;
  }
  if (!quoted) return field;
  field.insert(field.begin(), '"');
  field += '"';
  return field;
}

std::string CsvField(const Cell& cell) { return CsvField(cell.Value, cell.Kind); }

namespace {

template <typename Fields>
std::string Record(const Fields& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    line += CsvField(fields[i]);
  }
  line += "\r\n";
  return line;
}

}  // namespace

std::string CsvRecord(const std::vector<std::string>& texts) { return Record(texts); }
std::string CsvRecord(const std::vector<Cell>& cells) { return Record(cells); }

}  // namespace tables
