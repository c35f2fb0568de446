#include "rawdata/record_scan.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <string_view>
#include <vector>

#include "state/run_state.h"
#include "string_source.h"
#include "text/text_rules.h"

namespace {

using rawdata::Refusal;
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
    EXPECT_EQ(result.Refused, Refusal::None);
    // The same bytes in memory give the same record.
    state::RawRecord in_memory = OldRecord();
    EXPECT_EQ(ScanRecord(std::string_view(c.input), in_memory).Values, result.Values);
    EXPECT_EQ(in_memory, raw);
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
    EXPECT_EQ(result.Refused, Refusal::OutOfRange);
    EXPECT_EQ(result.RefusedAt, c.at);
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
  EXPECT_EQ(result.RefusedAt, 2);
  EXPECT_EQ(raw[2], 0.0f);
  EXPECT_EQ(raw[3], 3.4028234E38f);  // the largest float itself is a value
  EXPECT_EQ(raw[4], 0.0f);
  EXPECT_EQ(raw[5], 0.0f);  // far below the float range: rounds to 0, not corrupt
  EXPECT_EQ(raw[6], 5.0f);
}

// A record of 338 values i (value `at` replaced by `field`), separated by ";".
std::string RecordWith(int at, const std::string& field) {
  std::string text;
  for (int i = 1; i <= 338; ++i) {
    if (i > 1) text += ";";
    text += (i == at) ? field : std::to_string(i);
  }
  return text;
}

TEST(ScanRecord, TopOfSinglePrecisionRoundsToTheLargestFloat) {
  struct Case {
    const char* field;
    bool accepted;
    float value;
  };
  const Case cases[] = {
      {"3.40282356E38", true, FLT_MAX},
      {"-3.40282356E38", true, -FLT_MAX},
      {"3.4028235E38", true, FLT_MAX},
      // The halfway point to the next power of two ties to the even
      // neighbour, which is infinity; so does everything above it.
      {"340282356779733661637539395458142568448", false, 0.0f},
      {"3.40282357E38", false, 0.0f},
      {"-3.40282357E38", false, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    state::RawRecord raw = OldRecord();
    const ScanResult result = ScanRecord(std::string_view(RecordWith(13, c.field)), raw);
    EXPECT_EQ(result.Values, 338);
    EXPECT_EQ(result.Refused, c.accepted ? Refusal::None : Refusal::OutOfRange);
    EXPECT_EQ(result.RefusedAt, c.accepted ? 0 : 13);
    EXPECT_EQ(raw[13], c.value);
  }
}

TEST(ScanRecord, NegativeParticleCountsAreRefused) {
  struct Case {
    int at;
    const char* field;
    bool refused;
  };
  const Case cases[] = {
      {79, "-645.6", true},                        // channel 1
      {334, "-1", true},                           // channel 256
      {200, "-1E-3", true},   {200, "-0", false},  // no particles is no fault
      {200, "-1E-60", false},                      // rounds to zero in single precision
      {78, "-5", false},                           // a header value may be negative
      {335, "-5", false},                          // beyond the channels
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.at) + " " + c.field);
    StringSource source(RecordWith(c.at, c.field));
    state::RawRecord raw = OldRecord();
    const ScanResult result = ScanRecord(source, raw);
    EXPECT_EQ(result.Values, 338);  // taken whole, as a transfer must be
    EXPECT_EQ(result.Refused, c.refused ? Refusal::NegativeCount : Refusal::None);
    EXPECT_EQ(result.RefusedAt, c.refused ? c.at : 0);
  }
}

TEST(ScanRecord, FieldsAndRecordsBeyondTheirBoundEndTheScanThere) {
  const std::string longest = std::string(rawdata::kMaxFieldLength - 3, ' ') + "125";
  {
    StringSource source("1;" + longest + ";3");
    state::RawRecord raw = OldRecord();
    const ScanResult result = ScanRecord(source, raw);
    EXPECT_EQ(result.Refused, Refusal::None);
    EXPECT_EQ(raw[2], 125.0f);
  }
  struct Case {
    const char* name;
    std::string input;
    Refusal refused;
    int at;
    std::size_t taken;  // characters read before the scan gave up
  };
  const std::string endless_digits(10'000'000, '7');
  const Case cases[] = {
      {"one character too many", "1;" + longest + "0;3", Refusal::FieldTooLong, 2,
       2 + rawdata::kMaxFieldLength + 1},
      {"a start character and endless digits", endless_digits, Refusal::FieldTooLong, 1,
       rawdata::kMaxFieldLength + 1},
      {"endless delimiters", "5;" + std::string(200'000, ';'), Refusal::RecordTooLong, 2,
       rawdata::kMaxRecordBytes + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StringSource source(c.input);
    state::RawRecord raw = OldRecord();
    const ScanResult result = ScanRecord(source, raw);
    EXPECT_EQ(result.Refused, c.refused);
    EXPECT_EQ(result.RefusedAt, c.at);
    EXPECT_EQ(source.Position(), c.taken);
    state::RawRecord in_memory = OldRecord();
    const ScanResult same = ScanRecord(std::string_view(c.input), in_memory);
    EXPECT_EQ(same.Refused, c.refused);
    EXPECT_EQ(same.RefusedAt, c.at);
  }
}

// The scanner reads the instrument's plain numbers by a quicker road; every
// field must still give exactly what the text rule gives.
TEST(ScanRecord, EveryFieldGivesTheTextRuleValue) {
  const char* fields[] = {
      "0.05",
      "-0",
      "- 4",
      "1 2",
      "000000000000000000001",
      "123456789012345",
      "1234567890123456",
      "9007199254740993",
      "0.1",
      "2.436",
      "0.0000000000000000000000123",
      "+.5",
      "5.",
      ".",
      "-",
      "1.2.3",
      "+-1",
      "12/05",
      "1E5",
      "	-3 .25",
      "0.3333333333333333",
      "99999999999999.9",
      "&H1F",
      "1D2",
      // Digits alone, the usual field, read by the quickest road.
      "0",
      "007",
      " 12",
      "    7",
      "12 ",
      "999999999999999",
      " 1234567890123456",
  };
  for (const char* field : fields) {
    SCOPED_TRACE(field);
    state::RawRecord raw = OldRecord();
    ScanRecord(std::string_view(std::string(field) + ";"), raw);
    EXPECT_EQ(raw[1], static_cast<float>(text::TextToNumber(field)));
  }
}

}  // namespace
