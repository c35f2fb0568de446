#include "csv_records.h"

namespace statistics::detail {
namespace {

bool IsBlank(const CsvRecord& r) {
  return r.Fields.size() == 1 && !r.Quoted[0] &&
         r.Fields[0].find_first_not_of(" \t") == std::string::npos;
}

}  // namespace

CsvText SplitCsv(std::string_view text) {
  CsvText out;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a UTF-8 byte order mark
  int line = 1;
  std::size_t i = 0;
  while (i < text.size()) {
    CsvRecord rec;
    rec.Line = line;
    bool end_of_record = false;
    while (!end_of_record) {
      std::string field;
      bool quoted = false;
      if (i < text.size() && text[i] == '"') {
        quoted = true;
        const int opened = line;
        ++i;
        for (;;) {
          if (i >= text.size()) {
            out.ErrorLine = opened;
            out.Error = "a quoted field is not closed";
            return out;
          }
          const char ch = text[i++];
          if (ch == '"') {
            if (i < text.size() && text[i] == '"') {
              field += '"';
              ++i;
              continue;
            }
            break;
          }
          if (ch == '\n') ++line;
          field += ch;
        }
        // Blanks may follow the closing quote; nothing else may.
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        if (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
          out.ErrorLine = line;
          out.Error = "text follows a closing quote";
          return out;
        }
      } else {
        while (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r')
          field += text[i++];
      }
      rec.Fields.push_back(std::move(field));
      rec.Quoted.push_back(quoted);
      if (i < text.size() && text[i] == ',') {
        ++i;
        continue;
      }
      // End of line (CRLF, LF or a lone CR) or of the text.
      if (i < text.size() && text[i] == '\r') ++i;
      if (i < text.size() && text[i] == '\n') ++i;
      ++line;
      end_of_record = true;
    }
    if (!IsBlank(rec)) out.Records.push_back(std::move(rec));
  }
  return out;
}

}  // namespace statistics::detail
