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

void AppendCsvField(std::string& out, std::string_view value, CellKind kind) {
  const bool guarded = kind == CellKind::Text && LooksLikeFormula(value);
  // One pass to find whether the field needs quotes; most do not, and are
  // put on whole.
  bool quoted = false;
  for (char c : value) {
    if (c == '"' || c == ',' || c == '\r' || c == '\n') {
      quoted = true;
      break;
    }
  }
  if (quoted) out += '"';
  if (guarded) out += '\'';
  if (!quoted) {
    out += value;
    return;
  }
  std::size_t plain = 0;  // the start of the run not yet written
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '"') continue;
    out.append(value.data() + plain, i + 1 - plain);
    out += '"';
    plain = i + 1;
  }
  out.append(value.data() + plain, value.size() - plain);
  out += '"';
}

std::string CsvField(std::string_view value, CellKind kind) {
  std::string field;
  AppendCsvField(field, value, kind);
  return field;
}

std::string CsvField(const Cell& cell) { return CsvField(cell.Value, cell.Kind); }

namespace {

void AppendField(std::string& out, const std::string& text) {
  AppendCsvField(out, text, CellKind::Text);
}
void AppendField(std::string& out, const Cell& cell) { AppendCsvField(out, cell.Value, cell.Kind); }

template <typename Fields>
void AppendRecord(std::string& out, const Fields& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    AppendField(out, fields[i]);
  }
  out += "\r\n";
}

}  // namespace

std::string CsvRecord(const std::vector<std::string>& texts) {
  std::string line;
  AppendRecord(line, texts);
  return line;
}
std::string CsvRecord(const std::vector<Cell>& cells) {
  std::string line;
  AppendRecord(line, cells);
  return line;
}
void AppendCsvRecord(std::string& out, const std::vector<Cell>& cells) { AppendRecord(out, cells); }

}  // namespace tables
