// The archive's fixed-width fields and records, as tables.
#include <gtest/gtest.h>

#include <string>

#include "archive/count_check.h"
#include "archive/layout.h"
#include "archive/writer.h"
#include "fixture.h"
#include "text/text_rules.h"

namespace {

using archive::ClassEntry;

TEST(ClassEntry, BoundaryAndPercentageTexts) {
  struct Case {
    float bound, pct;
    const char* want;
  };
  const Case cases[] = {
      {4.0f, 12.34567f, " 4   12.3"},  // last five of " 4"; characters 2-5 of " 12.34567"
      {10.08f, 5.5f, "10.085.5 "},     //
      {0.63f, 100.0f, " .63 100 "},    //
      {12.7f, 1.5e-07f, " 12.7.000"},  // an exponent form written plainly: .00000015
      {0.0f, 0.0f, " 0   0   "},       // the rows beyond the reported classes
      {50.8f, 0.05f, " 50.8.05 "},     //
      {0.794f, 33.33333f, " .79433.3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(ClassEntry({c.bound, c.pct}), c.want);
  }
}

// A percentage whose number text takes the exponent form is stored as the
// front of its plain decimal form; what was stored before kept the front of
// the exponent form.
TEST(ClassEntry, PercentagesInExponentFormUnderBothRules) {
  struct Case {
    float pct;
    const char* number_text;
    const char* stored;
    const char* old_rule;
  };
  const Case cases[] = {
      {0.05465209f, " 5.465209E-02", ".054", "5.46"},
      {0.0000792f, " .0000792", ".000", ".000"},  // plain already: both rules agree
      {0.00007921234f, " 7.921234E-05", ".000", "7.92"},
      {5e-08f, " 5E-08", ".000", "5E-0"},
      {1.5e-07f, " 1.5E-07", ".000", "1.5E"},
      {0.012345678f, " 1.234568E-02", ".012", "1.23"},
      {0.09999999f, " 9.999999E-02", ".099", "9.99"},
      {1e-10f, " 1E-10", ".000", "1E-1"},
      {12345678.0f, " 1.234568E+07", "1234", "1.23"},
      {-0.05465209f, "-5.465209E-02", ".054", "5.46"},  // the sign position is dropped
      {12.34567f, " 12.34567", "12.3", "12.3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number_text);
    EXPECT_EQ(text::NumberText(c.pct), c.number_text);
    EXPECT_EQ(archive::PercentText(c.pct), c.stored);
    EXPECT_EQ(archive::OldRulePercentText(c.pct), c.old_rule);
  }
}

TEST(IndexRecords, HeaderCountAndKeptBytes) {
  EXPECT_EQ(archive::IndexHeader(1, std::string(9, '\0')),
            std::string(" 1   ") + std::string(4, '\0'));
  EXPECT_EQ(archive::IndexHeader(12, " 11  WXYZ"), " 12  WXYZ");
  EXPECT_EQ(archive::IndexHeader(9999, " 9998ABCD"), " 9999ABCD");
  EXPECT_EQ(archive::IndexHeader(3, ""), std::string(" 3   ") + std::string(4, '\0'));

  struct Count {
    std::string bytes;
    long long want;
  };
  const Count counts[] = {
      {std::string(9, '\0'), 0},
      {" 12  \0\0\0\0", 12},
      {"\t\n 7   ab", 7},
      {"     ABCD", 0},
      {" 9999\0\0\0\0", 9999},
      {"12\0\0\0"
       "3456",
       12},
  };
  for (const Count& c : counts) EXPECT_EQ(archive::CountValue(c.bytes), c.want) << c.bytes;
}

TEST(IndexRecords, EntryFields) {
  state::SampleInfo s;
  s.LabLetters = "AB";
  s.LabDigits = "123";
  s.TubeDia = 200.0f;
  EXPECT_EQ(archive::IndexEntry(s), "AB123O200");
  s.LabDigits = "7";
  s.TubeDia = 30.0f;
  EXPECT_EQ(archive::IndexEntry(s), "AB7  O 30");  // three-character lab number
}

TEST(DateFields, MonthDayYearAndTime) {
  struct Case {
    float month;
    const char* day;
    const char* year;
    const char* want;
  };
  const Case cases[] = {{3.0f, "07", "2001", " 3072001"},
                        {12.0f, "25", "1999", "12251999"},
                        {10.0f, "01", "2024", "10012024"},
                        {1.0f, "31", "2000", " 1312000"}};
  for (const Case& c : cases) {
    state::DateStamp d{"14", "05", "09", c.month, c.day, c.year};
    EXPECT_EQ(archive::DateField(d), c.want);
    EXPECT_EQ(archive::TimeField(d), "14:05:09");
  }
}

TEST(SampleRecord, EveryFieldAtItsOffset) {
  state::RunState run = results_test::MakeRun(30);
  run.Sample.Operator = "LABORATORY OPERATOR1";  // 20 characters, cut to 16
  run.Sample.LabDigits = "5";
  for (std::size_t k = 1; k <= 14; ++k)
    run.TaResTable[k] = {state::TaBounds[k + 5], run.TaResVol[k + 2]};

  const std::string r = archive::SampleRecord(run.Sample, run.Stamp, run.TaResTable);
  ASSERT_EQ(r.size(), 254u);
  struct Field {
    std::size_t at, width;
    std::string want;
  };
  const Field fields[] = {
      {0, 6, "      "},
      {6, 5, "AB5  "},
      {11, 3, " 30"},
      {14, 16, "CORE 12 / 35CM  "},
      {30, 16, "SHELF MUD       "},
      {46, 16, "CR-2001-07      "},
      {62, 16, "SEDIMENT GROUP  "},
      {78, 16, "LABORATORY OPERA"},
      {94, 8, " 3072001"},
      {102, 8, "14:05:09"},
      {110, 9, " .63 .5  "},  // class 3
      {119, 9, " .7941.5 "},
      {128, 9, " 1   3   "},
      {227, 9, " 12.72.5 "},  // class 16, row 14
      {236, 9, " 0   0   "},  // rows 15 and 16
      {245, 9, " 0   0   "},
  };
  for (const Field& f : fields) EXPECT_EQ(r.substr(f.at, f.width), f.want) << "offset " << f.at;
}

TEST(FieldRules, CutOrFill) {
  EXPECT_EQ(archive::FitText("ABCDEFGHIJKLMNOPQRST", 16), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(archive::FitText("", 3), "   ");
  EXPECT_EQ(archive::LastChars(" 200", 3), "200");
  EXPECT_EQ(archive::LastChars(" 0", 3), " 0");
}

}  // namespace
