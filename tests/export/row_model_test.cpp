// The row model: a value's type alone decides its CSV cell and its JSON
// value, and the two JSON writers (the direct one of the JSON lines and the
// library's objects) give the same bytes.
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "export/json_text.h"
#include "tables/csv.h"
#include "tables/fields.h"

namespace {

using tables::Value;

std::string Csv(const Value& v) {
  std::string out;
  tables::AppendCsvValue(out, v);
  return out;
}

std::string Json(const Value& v) {
  std::string out;
  exporter::AppendJsonValue(out, v);
  return out;
}

TEST(RowModel, EachTypeHasItsCellAndItsJsonValue) {
  // Each row gives one value and the text expected in both formats. The pairs to compare are those
  // with like content and different types: the text -2+3 gets an apostrophe in CSV while the
  // number -0.5 does not, and the text 20 stays quoted in JSON.
  const struct {
    const char* what;
    // The alternative chosen matters. 20.2f must stay a single: widened to double, its shortest
    // digits would be 20.200000762939453. A StoredNumber gives its text to CSV and its value to
    // JSON, so 3.50 becomes 3.5 there, and 7.9E without a value becomes null.
    Value value;
    // For a text that needs both, the apostrophe goes inside the quotes, before the first
    // character of the text.
    std::string csv, json;
  } cases[] = {
      {"none", Value(), "", "null"},
      {"text", Value(std::string("AB12")), "AB12", "\"AB12\""},
      {"text that a spreadsheet would run", Value(std::string("-2+3")), "'-2+3", "\"-2+3\""},
      {"text with a comma and a quote", Value(std::string("say \"so\", then")),
       "\"say \"\"so\"\", then\"", "\"say \\\"so\\\", then\""},
      {"text that a spreadsheet would run, quoted late", Value(std::string("=1,\"2\"")),
       "\"'=1,\"\"2\"\"\"", "\"=1,\\\"2\\\"\""},
      {"text that reads as a number stays a text", Value(std::string("20")), "20", "\"20\""},
      {"whole number", Value(-42LL), "-42", "-42"},
      {"single: its shortest digits", Value(20.2f), "20.2", "20.2"},
      {"single, whole", Value(200.0f), "200", "200.0"},
      {"double: its shortest digits", Value(0.1 + 0.2), "0.30000000000000004",
       "0.30000000000000004"},
      {"negative double is no formula", Value(-0.5), "-0.5", "-0.5"},
      {"double beyond a number in JSON", Value(std::numeric_limits<double>::infinity()), "inf",
       "null"},
      {"stored number: its text, its value", Value(tables::StoredNumber{"3.50", 3.5}), "3.50",
       "3.5"},
      {"stored whole number", Value(tables::StoredNumber{"200", 200LL}), "200", "200"},
      {"stored number that a spreadsheet would run", Value(tables::StoredNumber{"-1.5", -1.5}),
       "-1.5", "-1.5"},
      {"stored number without a value", Value(tables::StoredNumber{"7.9E", {}}), "7.9E", "null"},
      {"date", Value(tables::Date{"2001-03-07"}), "2001-03-07", "\"2001-03-07\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Csv(c.value), c.csv);
    EXPECT_EQ(Json(c.value), c.json);
    // The library's object is held to the same expected text as the direct writer. This dump uses
    // the strict handler, which throws on invalid UTF-8, so the table keeps to ASCII and other
    // bytes go into the next test.
    EXPECT_EQ(tables::JsonValue(c.value).dump(), c.json);
  }
}

TEST(RowModel, ATextBeyondAsciiIsWrittenAsTheLibraryWritesIt) {
  // One valid two-byte letter, one sequence cut after its first byte, and two control characters.
  // The cut one has to come out as the replacement character and the controls as escapes.
  for (const std::string& text :
       {std::string("B\xC3\xA9la"), std::string("cut \xC3"), std::string("tab\there \x01")}) {
    SCOPED_TRACE(text);
    const Value v(text);
    EXPECT_EQ(Json(v),
              nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  }
}

TEST(RowModel, AFieldsObjectKeepsItsOrderAndTypes) {
  const std::vector<tables::Field> fields = {{"d50_um", "um", 8.979696},
                                             {"fw_sorting_term", "", std::string("well sorted")},
                                             {"mode_pct", "%", Value()}};
  // The units um and % do not appear in the object, and a field without a value keeps its key with
  // null.
  EXPECT_EQ(tables::JsonObject(fields).dump(),
            R"({"d50_um":8.979696,"fw_sorting_term":"well sorted","mode_pct":null})");
}

}  // namespace
