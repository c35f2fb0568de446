#include "rawdata/record_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/run_state.h"
#include "string_source.h"

namespace {

using rawdata::ScanRecord;
using rawdata::ScanResult;
using rawdata_test::StringSource;

constexpr float kOld = 77.0f;  // what the previous record left everywhere

state::RawRecord OldRecord() {
  state::RawRecord raw{};
  raw.fill(kOld);
  return raw;
}

// Values 1..count as "v1<sep>v2<sep>...", value i being i + 0.5.
std::string Values(int count, const std::string& sep) {
  std::string s;
  for (int i = 1; i <= count; ++i) {
    if (i > 1) s += sep;
    s += std::to_string(i) + ".5";
  }
  return s;
}

struct ShortCase {
  const char* name;
  std::string input;
  std::vector<float> expected;  // MsRaw(1), MsRaw(2), ...
};

TEST(ScanRecord, FieldsAndDelimiters) {
  const ShortCase cases[] = {
      {"doubled delimiters add nothing", "1;2;;3\r\n", {1, 2, 3}},
      {"blanks around values", "1 ; 2 ;; 3\r\n", {1, 2, 3}},
      // A blank is a field character: "; ;" holds a field, whose value is 0.
      {"a field of blanks is a value", "1 ; 2 ; ; 3\r\n", {1, 2, 0, 3}},
      {"empty fields before the first value", "\r\n;;\r\n7;8", {7, 8}},
      {"blanks before and inside a number", "   12.5;\t3 0\r\n - 4", {12.5f, 30, -4}},
      {"a number followed by other text", "12/05;30abc;2E2x", {12, 30, 200}},
      {"a field that is not a number gives 0", "abc; Not Set;/;5", {0, 0, 0, 5}},
      {"the value is rounded to single precision", "0.1;16777217;1D-1", {0.1f, 16777216.0f, 0.1f}},
      {"the last field cut off by the end still counts", "1;2;345", {1, 2, 345}},
      {"CR alone and LF alone delimit", "1\r2\n3", {1, 2, 3}},
      {"nothing after the start character", "", {}},
      {"only delimiters", ";\r\n;", {}},
  };
  for (const ShortCase& c : cases) {
    SCOPED_TRACE(c.name);
    StringSource source(c.input);
    state::RawRecord raw = OldRecord();
    const ScanResult result = ScanRecord(source, raw);
    ASSERT_EQ(result.Values, static_cast<int>(c.expected.size()));
    EXPECT_EQ(result.OverflowAt, 0);
    for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(raw[i + 1], c.expected[i]);
    // A short record leaves the rest of the previous one in place.
    for (std::size_t i = c.expected.size() + 1; i < raw.size(); ++i) ASSERT_EQ(raw[i], kOld);
    EXPECT_EQ(raw[0], kOld);
  }
}

TEST(ScanRecord, LineLayoutsGiveTheSameRecord) {
  const std::string layouts[] = {
      Values(338, ";"),
      Values(338, "\r\n") + "\r\n",
      Values(338, " ;\r\n"),
      Values(338, ";;\n\n"),
  };
  state::RawRecord first{};
  for (const std::string& text : layouts) {
    StringSource source(text);
    state::RawRecord raw = OldRecord();
    EXPECT_EQ(ScanRecord(source, raw).Values, 338);
    if (&text == &layouts[0]) {
      first = raw;
      for (int i = 1; i <= 338; ++i) ASSERT_EQ(raw[i], i + 0.5f);
    }
    EXPECT_EQ(raw, first);
  }
}

TEST(ScanRecord, Value338CompletesTheRecord) {
  // At the very end of input, without a delimiter: taken with all its digits.
  {
    StringSource source(Values(337, ";") + ";123456");
    state::RawRecord raw = OldRecord();
    EXPECT_EQ(ScanRecord(source, raw).Values, 338);
    EXPECT_EQ(raw[338], 123456.0f);
  }
  // A 339th value and what follows are not read: MsRaw(339) keeps its content,
  // and the source stops right after the delimiter of value 338.
  {
    const std::string record = Values(338, ";") + ";";
    StringSource source(record + "339;340\r\n\x1a");
    state::RawRecord raw = OldRecord();
    EXPECT_EQ(ScanRecord(source, raw).Values, 338);
    EXPECT_EQ(raw[338], 338.5f);
    EXPECT_EQ(raw[339], kOld);
    EXPECT_EQ(source.Position(), record.size());
  }
}

TEST(ScanRecord, CtrlZEndsTheInput) {
  const std::string endings[] = {
      Values(200, ";") + "\x1a",         // straight after the digits
      Values(200, ";") + ";\x1a",        // after a delimiter
      Values(200, "\r\n") + "\r\n\x1a",  // after a line end
  };
  for (const std::string& text : endings) {
    StringSource source(text + "201;202;203");
    state::RawRecord raw = OldRecord();
    EXPECT_EQ(ScanRecord(source, raw).Values, 200);
    EXPECT_EQ(raw[200], 200.5f);
    for (int i = 201; i <= 338; ++i) ASSERT_EQ(raw[i], kOld);
    EXPECT_EQ(source.Position(), text.size());  // the CTRL-Z taken, nothing after it
  }
}

TEST(ScanRecord, ValueBeyondSinglePrecisionMarksTheRecord) {
  struct Case {
    const char* field;
    int at;
  };
  const Case cases[] = {
      {"1E999", 5}, {"-1E999", 1}, {"3.5E38", 338}, {"-1D300", 79}, {"1E39", 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    std::string text;
    for (int i = 1; i <= 338; ++i) {
      if (i > 1) text += ";";
      text += (i == c.at) ? std::string(c.field) : std::to_string(i);
    }
    StringSource source(text + ";999");
    state::RawRecord raw = OldRecord();
    const ScanResult result = ScanRecord(source, raw);
    EXPECT_EQ(result.OverflowAt, c.at);
    EXPECT_EQ(result.Values, 338);  // scanning went on as usual
    EXPECT_EQ(raw[c.at], 0.0f);
    for (int i = 1; i <= 338; ++i) {
      if (i != c.at) {
        ASSERT_EQ(raw[i], static_cast<float>(i));
      }
    }
  }
}

TEST(ScanRecord, FirstOverflowIsReportedAndLimitsAreKept) {
  StringSource source("1;1E40;3.4028234E38;-1E999;1E-60;5");
  state::RawRecord raw = OldRecord();
  const ScanResult result = ScanRecord(source, raw);
  EXPECT_EQ(result.Values, 6);
  EXPECT_EQ(result.OverflowAt, 2);
  EXPECT_EQ(raw[2], 0.0f);
  EXPECT_EQ(raw[3], 3.4028234E38f);  // the largest float itself is a value
  EXPECT_EQ(raw[4], 0.0f);
  EXPECT_EQ(raw[5], 0.0f);  // far below the float range: rounds to 0, not corrupt
  EXPECT_EQ(raw[6], 5.0f);
}

}  // namespace
