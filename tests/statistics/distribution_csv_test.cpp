// Reading a distribution from CSV: RFC 4180 text, a header naming the
// columns, open-ended classes, and a clear message with the line number for
// every bad row.
#include "statistics/distribution_csv.h"

#include <gtest/gtest.h>

#include <locale>

#include "statistics/number_format.h"

namespace statistics {
namespace {

Distribution Read(const std::string& text) {
  CsvDistribution r = ReadDistributionCsv(text, Basis::Volume);
  for (const CsvProblem& p : r.Problems) ADD_FAILURE() << p.Line << ": " << p.Message;
  return r.Value.value_or(Distribution{});
}

TEST(DistributionCsv, ReadsTheFormsSpreadsheetsWrite) {
  const char* texts[] = {
      "lower_um,upper_um,amount\n10,20,30\n20,40,70\n",
      "lower_um,upper_um,amount\r\n10,20,30\r\n20,40,70",  // CRLF, no last line end
      "\xEF\xBB\xBFLower_UM , Upper_um,AMOUNT\n\"10\",\"20\",\"30\"\n\n20,40,7e1\n",  // BOM, case,
                                                                                      // quotes
      "amount,note,upper_um,lower_um\n70,\"coarse, \"\"sandy\"\"\n part\",40,20\n30,,20,10\n",
      "lower_um,upper_um,amount\n20,40,+70\n10.0,20.,30.000\n",  // any order of rows
  };
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    const Distribution d = Read(t);
    ASSERT_EQ(d.Classes.size(), 2u);
    EXPECT_EQ(d.Classes[0].LowerUm, 10.0);
    EXPECT_EQ(d.Classes[0].UpperUm, 20.0);
    EXPECT_EQ(d.Classes[0].Amount, 30.0);
    EXPECT_EQ(d.Classes[1].UpperUm, 40.0);
    EXPECT_EQ(d.Classes[1].Amount, 70.0);
  }
}

// A plain class table: two columns (each class's lower edge and its amount,
// as the result table and most instruments give it) or three, with a header
// row of any names or none, separated as a spreadsheet wrote it.
TEST(DistributionCsv, ReadsPlainClassTables) {
  const struct {
    std::string text;
    std::vector<SizeClass> classes;
    double below = 0.0;
  } cases[] = {
      {"10,20,30\n20,40,70\n", {{10, 20, 30}, {20, 40, 70}}},
      {"From (um);To (um);Volume %\r\n10;20;30\r\n20;40;70\r\n", {{10, 20, 30}, {20, 40, 70}}},
      {"10\t20\t30,5\n20\t40\t69,5\n", {{10, 20, 30.5}, {20, 40, 69.5}}},
      {"\"size\";\"%\"\n\"10\";\"30,25\"\n20;69.75\n", {{10, 20, 30.25}, {20, 40, 69.75}}},
      // Lower edges only: each class ends where the next begins, the last
      // one step on (in phi, or in micrometres).
      {"lower_um,volume_pct\n20,70\n10,30\n", {{10, 20, 30}, {20, 40, 70}}},
      {"10,20\n20,30\n30,50\n", {{10, 20, 20}, {20, 30, 30}, {30, 40, 50}}},
      {"0,5\n10,25\n20,70\n", {{10, 20, 25}, {20, 40, 70}}, 5},
      // TA II boundaries as the archive rounds them: the last class ends at
      // the next boundary.
      {"4.00;10\n5.04;20\n6.35;70\n", {{4, 5.04, 10}, {5.04, 6.35, 20}, {6.35, 8, 70}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Distribution d = Read(c.text);
    ASSERT_EQ(d.Classes.size(), c.classes.size());
    for (std::size_t i = 0; i < c.classes.size(); ++i) {
      EXPECT_NEAR(d.Classes[i].LowerUm, c.classes[i].LowerUm, 0.005 * c.classes[i].LowerUm);
      EXPECT_NEAR(d.Classes[i].UpperUm, c.classes[i].UpperUm, 0.005 * c.classes[i].UpperUm);
      EXPECT_EQ(d.Classes[i].Amount, c.classes[i].Amount);
    }
    EXPECT_EQ(d.BelowRange, c.below);
  }
}

TEST(DistributionCsv, OpenEndedRowsAreTheAmountsOutsideTheRange) {
  const Distribution d = Read("lower_um,upper_um,amount\n,10,5\n10,20,80\n20,inf,15\n");
  EXPECT_EQ(d.BelowRange, 5.0);
  EXPECT_EQ(d.AboveRange, 15.0);
  ASSERT_EQ(d.Classes.size(), 1u);
  const Distribution zero = Read("lower_um,upper_um,amount\n0,10,5\n10,20,80\n20,,15\n");
  EXPECT_EQ(zero.BelowRange, 5.0);
  EXPECT_EQ(zero.AboveRange, 15.0);
}

TEST(DistributionCsv, EveryBadRowIsNamedByItsLine) {
  struct Case {
    std::string text;
    std::vector<CsvProblem> expected;
  };
  const std::string h = "lower_um,upper_um,amount\n";
  const Case cases[] = {
      {h + "10,20,1,5\n", {{2, "the row has 4 fields, the header 3"}}},
      {h + "10,20,\"1,5\"\n20,40,x\n",
       {{2, "amount '1,5' is not a number of zero or more"},
        {3, "amount 'x' is not a number of zero or more"}}},
      {h + "10,20,-1\n", {{2, "amount '-1' is not a number of zero or more"}}},
      {h + "10,20,nan\n", {{2, "amount 'nan' is not a number of zero or more"}}},
      {h + "ten,20,1\n", {{2, "lower_um 'ten' is not a size in micrometres"}}},
      {h + "10,0x20,1\n", {{2, "upper_um '0x20' is not a size in micrometres"}}},
      {h + "10,20,1\n20,20,1\n", {{3, "the lower edge 20 um is not below the upper edge 20 um"}}},
      {h + "10,20,1\n15,40,1\n", {{3, "the class 15-40 um overlaps the class 10-20 um"}}},
      {h + ",,1\n", {{2, "a class needs a lower or an upper edge"}}},
      {h + ",10,1\n,10,1\n10,20,1\n",
       {{3, "a second class with no lower edge (the first is on line 2)"}}},
      {h + ",5,1\n10,20,1\n",
       {{2, "the class with no lower edge must end where the finest class begins (10 um)"}}},
      {h + "10,20,0\n", {{0, "the amounts add up to 0; nothing to describe"}}},
      {h, {{0, "there is no class with both edges"}}},
      {"", {{0, "the file is empty: it needs a header row lower_um,upper_um,amount and classes"}}},
      {"10,20,30,40\n",
       {{1,
         "a table with no header row must have two columns (lower edge, amount) or three"
         " (lower edge, upper edge, amount)"}}},
      {"from,to,vol,note\n10,20,30,x\n",
       {{1,
         "the header row must name the columns lower_um, upper_um and amount, or the table"
         " have two or three columns"}}},
      {"upper_um,amount\n20,30\n",
       {{1,
         "the header row must name the columns lower_um and amount (and upper_um, unless each"
         " class ends where the next begins)"}}},
      {"size;vol\n10;30\n25;30\n30;40\n",
       {{4,
         "the coarsest class has no upper edge: the classes are not of one width, so the table"
         " needs an upper_um column"}}},
      {"lower_um,amount\n10,100\n",
       {{2,
         "the coarsest class has no upper edge: the classes are not of one width, so the table"
         " needs an upper_um column"}}},
      {"lower_um,amount\n10,1\n10,1\n20,1\n",
       {{3, "a second class begins at 10 um (the first is on line 2)"}}},
      {"10;20;1,5.0\n", {{1, "amount '1,5.0' is not a number of zero or more"}}},
      {h + "10,20,\"1\n\n", {{2, "a quoted field is not closed"}}},
      {h + "10,20,\"1\"x\n", {{2, "text follows a closing quote"}}},
      {h + "1,2,\"a\nb\"\n5,20,x\n",
       {{2, "amount 'a\nb' is not a number of zero or more"},
        {4, "amount 'x' is not a number of zero or more"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const CsvDistribution r = ReadDistributionCsv(c.text, Basis::Volume);
    EXPECT_FALSE(r.Value);
    ASSERT_EQ(r.Problems.size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(r.Problems[i].Line, c.expected[i].Line);
      EXPECT_EQ(r.Problems[i].Message, c.expected[i].Message);
    }
  }
}

// A locale with a decimal comma changes neither what is read nor what is written.
struct CommaDecimals : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST(DistributionCsv, DecimalPointWhateverTheLocale) {
  const std::locale before =
      std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
  const CsvDistribution r =
      ReadDistributionCsv("lower_um,upper_um,amount\n0.63,0.794,12.5\n", Basis::Volume);
  const std::string fixed = FixedText(12.5, 2), sig = SignificantText(0.794, 3),
                    exact = ExactText(0.63);
  std::locale::global(before);
  ASSERT_TRUE(r.Value);
  EXPECT_EQ(r.Value->Classes[0].LowerUm, 0.63);
  EXPECT_EQ(r.Value->Classes[0].Amount, 12.5);
  EXPECT_EQ(fixed, "12.50");
  EXPECT_EQ(sig, "0.794");
  EXPECT_EQ(exact, "0.63");
}

TEST(NumberFormat, SignificantDigitsWithoutExponent) {
  const struct {
    double v;
    int digits;
    const char* text;
  } table[] = {{20.0, 4, "20.00"},       {0.63, 4, "0.6300"}, {1024, 4, "1024"},
               {9.9996, 4, "10.00"},     {101.6, 4, "101.6"}, {3.90625, 4, "3.906"},
               {-0.0001, 2, "-0.00010"}, {0.0, 3, "0.00"}};
  for (const auto& t : table) EXPECT_EQ(SignificantText(t.v, t.digits), t.text) << t.v;
  EXPECT_EQ(FixedText(-0.0004, 3), "0.000");
}

}  // namespace
}  // namespace statistics
