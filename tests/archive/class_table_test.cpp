// The readings of a sample's percentage texts: a text that may be the front
// of an exponent form is read as below 0.1 % only when that is the one
// reading under which the percentages add up to 100.
#include "archive/class_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/layout.h"
#include "archive/reader.h"
#include "samples.h"

namespace {

using Outcome = archive::PercentReading::Outcome;
using Classes = std::vector<std::size_t>;

// The old writer's texts of a sample.
std::vector<std::string> OldTexts(const std::vector<float>& percentages) {
  std::vector<std::string> t;
  for (float p : percentages) {
    std::string text = archive::OldRulePercentText(p);
    text.erase(text.find_last_not_of(' ') + 1);
    t.push_back(text);
  }
  return t;
}

std::vector<std::string> With(std::vector<std::string> texts, std::size_t row, std::string text) {
  texts[row - 1] = std::move(text);
  return texts;
}

TEST(PercentReading, TheOneReadingThatAddsUpDecides) {
  const std::vector<std::string> tiny = OldTexts(archive_test::kTinyClasses);
  ASSERT_EQ(tiny, (std::vector<std::string>{"4.62", "2.35", ".5", "3.5", "10.0", "13.5", "15.5",
                                            "16.1", "15.0", "12.1", "13.4", "4.82"}));
  const std::vector<std::string> capture = OldTexts(archive_test::kTinyCaptureClasses);
  ASSERT_EQ(capture, (std::vector<std::string>{"4.62", "2.35", "3.45", "6.64", "10.0", "13.5",
                                               "15.5", "16.1", "15.0", "12.1", "7.31", "4.82"}));
  struct Case {
    const char* name;
    std::vector<std::string> texts;
    Outcome want;
    Classes recovered, either;
  };
  const Case cases[] = {
      {"the writer's own texts",
       {"21.6", "7.12", "7.12", "7.12", "7.12", "7.12", "7.12", "7.12", "7.12", "7.12", "7.12",
        "7.12"},
       Outcome::AsStored,
       {},
       {}},
      // 4.62 + 2.35 + 4.82 too much: only those three read as below .1 add up.
      {"three fronts of exponent forms", tiny, Outcome::Recovered, {1, 2, 12}, {}},
      {"fronts that cannot be anything else",
       {"7.9E", "5E-0", "30.0", "30.0", "20.0", "19.9"},
       Outcome::Recovered,
       {1, 2},
       {}},
      {"a cut front and a plain decimal of the mended writer",
       {".054", "1.5E", "50.0", "49.9"},
       Outcome::Recovered,
       {2},
       {}},
      // Classes 1 and 11 below .1 (4.62 + 7.31) leave 99.46, within the cut
      // digits as much as the true 1, 2 and 12 (99.60): the archive alone
      // cannot tell them apart.
      {"the capture's sample", capture, Outcome::Ambiguous, {}, {1, 2, 4, 11, 12}},
      // 1.05 read as below .1 in either class, not in both: two readings.
      {"two readings",
       {"1.05", "1.05", "19.7", "19.7", "19.7", "19.7", "19.7"},
       Outcome::Ambiguous,
       {},
       {1, 2}},
      {"as stored, or class 1 below .1",
       {"1.01", "10.1", "10.1", "10.1", "10.1", "10.1", "10.1", "10.1", "10.1", "10.1", "8.09"},
       Outcome::Ambiguous,
       {},
       {1}},
      {"no reading: too much however read",
       {"5.46", "30.0", "30.0", "30.0", "7.12"},
       Outcome::NoReading,
       {},
       {1, 5}},
      // Too little: no front of an exponent form could explain it.
      {"no reading: too little", {"5.46", "30.0", "30.0", "30.0"}, Outcome::NoReading, {}, {}},
      // A damaged digit (13.5 read 14.5): taking every front of an exponent
      // form as below .1 leaves 100.60, more than any cut explains; no
      // other reading adds up either.
      {"damaged: a naive recovery would take it",
       With(tiny, 6, "14.5"),
       Outcome::NoReading,
       {},
       {1, 2, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const archive::PercentReading r = archive::ReadPercentages(c.texts);
    EXPECT_EQ(r.Result, c.want);
    EXPECT_EQ(r.Recovered, c.recovered);
    EXPECT_EQ(r.Either, c.either);
  }
}

// The reading through the record reader: recovered classes are 0 and
// marked, open ones have no value, and each outcome is named once.
TEST(PercentReading, TheReaderGivesRecoveredClassesAsZero) {
  const archive::SampleValues s = archive::ReadSample(
      1, archive_test::OldRuleRecord(archive_test::WithPercentages(1, archive_test::kTinyClasses)));
  ASSERT_EQ(s.Problems.size(), 1u);
  EXPECT_EQ(s.Problems[0].Text(),
            "CLTR.DAT record 1 (sample 1), volume %: Classes 1 ('4.62'), 2 ('2.35') and 12 "
            "('4.82') are read as values below 0.1 % whose exponent form the old archive rule "
            "cut to four characters; they count as 0.");
  EXPECT_EQ(s.Problems[0].Severity, archive::Problem::Level::Warning);
  EXPECT_EQ(archive::RecoveredClasses(s), (Classes{1, 2, 12}));
  for (std::size_t j : {1u, 2u, 12u}) {
    EXPECT_TRUE(s.Classes[j - 1].Recovered);
    EXPECT_EQ(s.Classes[j - 1].Percent.Value, 0.0);
  }
  EXPECT_EQ(s.Classes[3].Percent.Value, 3.5);  // a text that stays as it reads

  const archive::SampleValues open = archive::ReadSample(
      1, archive_test::RecordWithPercentTexts(
             1, {"1.05", "1.05", "19.7", "19.7", "19.7", "19.7", "19.7", "0", "0", "0", "0", "0"}));
  ASSERT_EQ(open.Problems.size(), 1u);
  EXPECT_EQ(open.Problems[0].Severity, archive::Problem::Level::Error);
  EXPECT_EQ(open.Problems[0].Text(),
            "CLTR.DAT record 1 (sample 1), volume %: The volume percentages add up to 100 in more "
            "than one reading: classes 1 ('1.05') and 2 ('1.05') may each be the value it shows "
            "or a value below 0.1 % whose exponent form the old archive rule cut to four "
            "characters.");
  EXPECT_FALSE(open.Classes[0].Percent.Value);
  EXPECT_FALSE(open.Classes[1].Percent.Value);
  EXPECT_TRUE(archive::RecoveredClasses(open).empty());
}

}  // namespace
