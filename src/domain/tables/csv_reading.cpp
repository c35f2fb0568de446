/*
 * Turns delimited text into records of fields and reads single fields as numbers. The character
 * DetectSeparator picks can go to both SplitCsv and CsvNumber, which need the same one: a decimal
 * comma is accepted only where the comma does not separate fields. SplitCsv walks the text once
 * and stops at the first malformed record, which it reports in its result next to the records
 * already read. Unquoted fields keep their blanks, and CsvNumber trims its own input.
 */
#include "tables/csv_reading.h"

#include <charconv>
#include <cmath>

namespace tables {
namespace {

// A line holding only "" is not blank but a record with one empty field.
bool IsBlank(const CsvRow& r) {
  return r.Fields.size() == 1 && !r.Quoted[0] &&
         r.Fields[0].find_first_not_of(" \t") == std::string::npos;
}

std::string_view WithoutMark(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a UTF-8 byte order mark
  return text;
}

}  // namespace

char DetectSeparator(std::string_view text) {
  text = WithoutMark(text);
  bool quoted = false, tab = false, content = false;
  for (const char c : text) {
    // A doubled quote inside a quoted field flips this twice, so it leaves the state as it was.
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n' || c == '\r') {
      if (content) break;
      continue;
    }
    // A semicolon decides at once while a tab is only remembered, so "a\tb;c" gives the semicolon.
    if (c == ';') return ';';
    if (c == '\t') tab = true;
    if (c != ' ' && c != '\t') content = true;
  }
  return tab ? '\t' : ',';
}

CsvText SplitCsv(std::string_view text, char separator) {
  CsvText out;
  out.Separator = separator;
  text = WithoutMark(text);
  const auto ends_field = [&](char c) { return c == separator || c == '\n' || c == '\r'; };
  int line = 1;
  std::size_t i = 0;
  while (i < text.size()) {
    CsvRow rec;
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
            // The line of the opening quote is reported, as the scan has by now run to the end of
            // the text.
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
          // A line end inside quotes is part of the field but still counts, so later records keep
          // their true line.
          if (ch == '\n') ++line;
          field += ch;
        }
        // Blanks may follow the closing quote; nothing else may.
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t') && text[i] != separator) ++i;
        if (i < text.size() && !ends_field(text[i])) {
          out.ErrorLine = line;
          out.Error = "text follows a closing quote";
          return out;
        }
      } else {
        while (i < text.size() && !ends_field(text[i])) field += text[i++];
      }
      rec.Fields.push_back(std::move(field));
      rec.Quoted.push_back(quoted);
      if (i < text.size() && text[i] == separator) {
        // Another field follows even at the end of the text: "a," gives two, the second empty.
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

std::optional<double> CsvNumber(std::string_view field, char separator) {
  std::string t = Trimmed(field);
  // std::from_chars takes a leading minus but no plus.
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  // Only a single comma without a point is a decimal mark: "3,5" becomes "3.5", while "1,234,567"
  // keeps its commas and is refused below.
  if (separator != ',' && t.find('.') == std::string::npos) {
    const std::size_t comma = t.find(',');
    if (comma != std::string::npos && t.find(',', comma + 1) == std::string::npos) t[comma] = '.';
  }
  // Letters other than e are refused here because std::from_chars would also read "inf" and "nan".
  if (t.empty() || t.find_first_not_of("0123456789.eE+-") != std::string::npos) return std::nullopt;
  double v = 0.0;
  const auto [end, ec] =
      std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
  // The whole text must be used up: "1-2" stops after the 1 and gives nothing, as does "1e999",
  // which is out of range.
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string Trimmed(std::string_view field) {
  const auto a = field.find_first_not_of(" \t");
  if (a == std::string_view::npos) return {};
  const auto b = field.find_last_not_of(" \t");
  return std::string(field.substr(a, b - a + 1));
}

}  // namespace tables
