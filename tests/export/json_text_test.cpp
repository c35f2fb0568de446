// JSON values written straight into a line give the bytes the JSON library
// writes for the same values.
#include "export/json_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tables/csv.h"

namespace {

std::string LibraryText(const nlohmann::json& j) {
  // With -1 the text stays on one line, and false leaves UTF-8 unescaped. The replace handler puts
  // U+FFFD where bytes are not valid UTF-8; the default handler would throw on the bad texts
  // below.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

TEST(JsonText, StringsAsTheLibraryWritesThem) {
  std::vector<std::string> texts = {
      "",     "plain",       "a \"quoted\" word", "back\\slash",   "tab\tend", "line\r\nend",
      "\x7f", "caf\xc3\xa9", "\xe2\x80\x94 dash", "bad \xff byte", "cut \xc3", "over\xc0\xaflong"};
  // Each ASCII code is tried, zero included. The count-and-character constructor keeps the zero
  // byte, which a plain C string would end at.
  for (int c = 0; c < 0x80; ++c) texts.push_back("x" + std::string(1, static_cast<char>(c)) + "y");
  for (const std::string& t : texts) {
    // Starting from a bracket shows that the string is added to the text already there and does
    // not replace it.
    std::string out = "[";
    exporter::AppendJsonString(out, t);
    EXPECT_EQ(out, "[" + LibraryText(t)) << t;
  }
}

TEST(JsonText, NumbersAsTheLibraryWritesThem) {
  const std::vector<double> numbers = {0.0,
                                       -0.0,
                                       1.0,
                                       -1.0,
                                       0.1,
                                       20.2,
                                       1e-7,
                                       1.5e-5,
                                       1e21,
                                       1e22,
                                       123456789012345678.0,
                                       3.4e38,
                                       5e-324,
                                       1.0 / 3,
                                       65.5,
                                       -273.15,
                                       std::numeric_limits<double>::infinity(),
                                       std::nan("")};
  // Infinity and NaN have no JSON number, so the library writes null for them and the direct
  // writer must too. Whole doubles keep their fraction, as in 1.0.
  for (double x : numbers) {
    std::string out;
    exporter::AppendJsonNumber(out, x);
    EXPECT_EQ(out, LibraryText(x)) << x;
  }
  // The last value is the largest signed 64-bit integer. Passed through a double it would round up
  // to 9223372036854775808, so the comparison catches an integer written by way of floating point.
  for (long long n : {0LL, 7LL, -42LL, 9999LL, 9223372036854775807LL}) {
    std::string out;
    exporter::AppendJsonInteger(out, n);
    EXPECT_EQ(out, LibraryText(n));
  }
  std::string key;
  exporter::AppendJsonKey(key, "d50_um");
  EXPECT_EQ(key, "\"d50_um\":");
}

// A record written onto a line already begun adds exactly its own text.
TEST(JsonText, CsvRecordsAppendedToALine) {
  const std::vector<tables::Cell> cells = {tables::TextCell("=SUM(A1)"), tables::NumberCell("-0.5"),
                                           tables::TextCell("say \"so\", then"),
                                           tables::TextCell("")};
  std::string line = "before\r\n";
  tables::AppendCsvRecord(line, cells);
  EXPECT_EQ(line, "before\r\n" + tables::CsvRecord(cells));
  // This fixes the bytes themselves, which the comparison above cannot do. The text starting with
  // = gets an apostrophe, the number -0.5 does not, inner quotes are doubled, and the empty text
  // leaves nothing between its comma and the line end.
  EXPECT_EQ(tables::CsvRecord(cells), "'=SUM(A1),-0.5,\"say \"\"so\"\", then\",\r\n");
}

}  // namespace
