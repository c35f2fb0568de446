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
  // One pass: the field is put on as it goes, and the opening quote put in
  // before it once a character that needs quotes is met (most fields have
  // none).
  const std::size_t open = out.size();
  if (kind == CellKind::Text && LooksLikeFormula(value)) out += '\'';
  bool quoted = false;
  std::size_t plain = 0;  // the start of the run not yet written
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c != '"' && c != ',' && c != '\r' && c != '\n') continue;
    if (!quoted) {
      out.insert(open, 1, '"');
      quoted = true;
    }
    if (c != '"') continue;
    out.append(value.data() + plain, i + 1 - plain);
    out += '"';
    plain = i + 1;
  }
  out.append(value.data() + plain, value.size() - plain);
  if (quoted) out += '"';
}

std::string CsvField(std::string_view value, CellKind kind) {
  std::string field;
  AppendCsvField(field, value, kind);
  return field;
}

std::string CsvField(const Cell& cell) {
  std::string field;
  AppendCsvValue(field, cell.Value);
  return field;
}

namespace {

void AppendField(std::string& out, const std::string& text) {
  AppendCsvField(out, text, CellKind::Text);
}
void AppendField(std::string& out, const Cell& cell) { AppendCsvValue(out, cell.Value); }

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
