/*
 * The same text::Output calls are made on the screen and on the printer, which follow different
 * rules. On the screen, Text and Number first test whether they fit in the rest of the line and
 * otherwise start a new one, while Raw, Blanks and Formatted write on and wrap at column 80. The
 * printer has no such width: its bytes are held back until a line end, a form feed, a wait or
 * FinishPrinter sends them. Zone works on both from the current column, in steps of 14.
 */
#include "text/output.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fakes.h"

namespace console {
namespace {

using support::TestConsole;

struct Where {
  int line;
  int column;
  bool operator==(const Where&) const = default;
};

// Lets a failed comparison print the position as line and column.
std::ostream& operator<<(std::ostream& os, const Where& w) {
  return os << w.line << "," << w.column;
}

// With a wrap pending the column is 81, one past the edge.
Where CursorOf(const TestConsole& t) { return {t.con.Model().Line(), t.con.Model().Column()}; }

TEST(ScreenOutputTest, LongInstructionTextBreaksAfterItsEightiethAndHundredSixtiethCharacter) {
  TestConsole t;
  const std::string text =
      "Please answer query questions with 'Y' for Yes, 'N' for No, or the information  asked "
      "for. You may also just hit the 'RETURN' key to accept the default reply   which is "
      "contained within square brackets, i.e. [ BLA ].";
  // The breaks fall by count, not at words: the extra blanks in the text bring "asked" to
  // character 81 and "which" to 161. A changed length would make the rows below meaningless, so
  // the test stops here.
  ASSERT_EQ(text.size(), 216u);
  t.con.Out().Line(text);
  EXPECT_EQ(t.Rows(1, 4),
            R"(Please answer query questions with 'Y' for Yes, 'N' for No, or the information
asked for. You may also just hit the 'RETURN' key to accept the default reply
which is contained within square brackets, i.e. [ BLA ].
)");
  EXPECT_EQ(CursorOf(t), (Where{4, 1}));
}

// Zones start in columns 1, 15, 29, 43 and 57. The move goes to the next start after the cursor,
// so column 14 leads to 15 but 15 leads to 29. From 57 on no further zone begins on the line, and
// the line ends instead.
TEST(ScreenOutputTest, ZoneMovesToTheNextZoneOrEndsTheLine) {
  const struct {
    int from;
    Where to;
  } cases[] = {
      {1, {3, 15}},  {2, {3, 15}}, {14, {3, 15}}, {15, {3, 29}}, {42, {3, 43}}, {43, {3, 57}},
      {56, {3, 57}}, {57, {4, 1}}, {60, {4, 1}},  {71, {4, 1}},  {80, {4, 1}},
  };
  for (const auto& c : cases) {
    TestConsole t;
    t.con.MoveCursor(3, c.from);
    t.con.Out().Zone();
    EXPECT_EQ(CursorOf(t), c.to) << "from column " << c.from;
  }
}

TEST(ScreenOutputTest, ZoneFromAPendingCursorEndsTheLine) {
  TestConsole t;
  t.con.MoveCursor(3, 80);
  t.con.Out().Raw("x");
  t.con.Out().Zone();
  EXPECT_EQ(CursorOf(t), (Where{4, 1}));
}

TEST(ScreenOutputTest, CommaSeparatedItemsStandInZones) {
  TestConsole t;
  text::Output& out = t.con.Out();
  for (int i = 1; i <= 6; ++i) {
    out.Text("item" + std::to_string(i));
    out.Zone();
  }
  out.Number(2.5f);
  out.LineEnd();
  // The fifth item stands in the last zone, so the Zone after it ends the line. The number starts
  // in column 15 with a blank in the place of its sign, which puts the 2 in column 16.
  EXPECT_EQ(t.Rows(1, 3),
            "item1         item2         item3         item4         item5\n"
            "item6          2.5\n");
}

TEST(ScreenOutputTest, NumberThatDoesNotFitStartsTheNextLine) {
  TestConsole t;
  t.con.MoveCursor(2, 75);
  t.con.Out().Number(12345.0f);  // " 12345 " is 7 columns, 6 are left
  EXPECT_EQ(t.Rows(2, 3), "\n 12345");
  // The whole number moves, its leading and trailing blanks included: 7 columns written, cursor in
  // column 8.
  EXPECT_EQ(CursorOf(t), (Where{3, 8}));
}

TEST(ScreenOutputTest, NumberThatJustFitsEndsInColumn80) {
  TestConsole t;
  t.con.MoveCursor(2, 74);
  t.con.Out().Number(12345.0f);
  // RowText is used because the trailing blank of the number matters here and Row would drop it.
  EXPECT_EQ(t.con.Model().RowText(2), std::string(73, ' ') + " 12345 ");
  EXPECT_TRUE(t.con.Model().Pending());
}

TEST(ScreenOutputTest, ShortTextNearTheEndMovesToTheNextLine) {
  TestConsole t;
  t.con.MoveCursor(1, 70);
  t.con.Out().Text("Multisizer");  // 10 columns needed at 70: 11 are left
  t.con.Out().Text("II");          // pending: none left
  EXPECT_EQ(t.Rows(1, 2), std::string(69, ' ') + "Multisizer\nII");
}

TEST(ScreenOutputTest, TextLongerThanALineStartsInColumn1AndWraps) {
  TestConsole t;
  t.con.Out().Text("Sample:");
  const std::string long_text = std::string(80, 'a') + "bcd";
  t.con.Out().Text(long_text);
  // 83 characters fit on no line, yet the text still leaves the started line first and then wraps
  // after 80.
  EXPECT_EQ(t.Rows(1, 3), "Sample:\n" + std::string(80, 'a') + "\nbcd");
  EXPECT_EQ(CursorOf(t), (Where{3, 4}));
}

TEST(ScreenOutputTest, TextFromColumn1IsNeverPrecededByALineEnd) {
  TestConsole t;
  t.con.MoveCursor(5, 1);
  t.con.Out().Text(std::string(100, 'z'));
  EXPECT_EQ(t.Rows(4, 6), "\n" + std::string(80, 'z') + "\n" + std::string(20, 'z'));
}

TEST(ScreenOutputTest, BlanksAndRawTextSkipTheFitTest) {
  TestConsole t;
  t.con.MoveCursor(1, 76);
  t.con.Out().Raw("Answer? ");
  t.con.Out().Blanks(3);
  t.con.Out().Raw("x");
  EXPECT_EQ(t.Rows(1, 2), std::string(75, ' ') + "Answe\nr?    x");
}

TEST(ScreenOutputTest, FormattedValueIsWrittenRaw) {
  TestConsole t;
  t.con.MoveCursor(1, 76);
  t.con.Out().Formatted("###.###", 0.5);
  // The value is 7 characters, "  0.500", and is split after the fifth; Number would have moved it
  // whole to the next line.
  EXPECT_EQ(t.Rows(1, 2), std::string(75, ' ') + "  0.5\n00");
}

TEST(ScreenOutputTest, BellSoundsAndWritesNothing) {
  TestConsole t;
  t.con.Out().Text("a\ab");
  t.con.Out().Put(7);
  EXPECT_EQ(t.display.bells, 2);
  EXPECT_EQ(t.Row(1), "ab");
  EXPECT_EQ(CursorOf(t), (Where{1, 3}));
}

TEST(ScreenOutputTest, OtherControlCodesAreWrittenAsGlyphs) {
  TestConsole t;
  t.con.Out().Text(std::string("\x0d\x0a\x0c\x1b", 4));
  // Carriage return, line feed, form feed and escape take a cell each and do not move the cursor
  // in their usual way.
  EXPECT_EQ(t.Row(1), "♪◙♀←");
  EXPECT_EQ(t.display.bells, 0);
}

TEST(PrinterOutputTest, LinesEndWithCrLfAndAreNeverBrokenOrZonedAway) {
  TestConsole t;
  text::Output& p = t.con.Printer();
  p.Text(std::string(70, '-'));
  p.Text("long line goes on");  // no fit test on the printer
  p.LineEnd();
  p.Text("Kc =");
  p.Number(200.0f);
  p.Zone();
  p.Text("x");
  p.Blanks(60);
  p.Zone();  // column 76: the next zone is 85, and the printer has room
  p.Text("y");
  p.LineEnd();
  // The printer keeps count of columns for its zones. "Kc =" and " 200 " fill 9 columns, so Zone
  // adds 5 blanks to reach 15, which with the number's trailing blank makes 6. After x and 60
  // blanks the column is 76, and 9 more blanks lead to 85.
  EXPECT_EQ(t.printer.Bytes(), std::string(70, '-') + "long line goes on\r\n" + "Kc = 200" +
                                   std::string(6, ' ') + "x" + std::string(60, ' ') +
                                   std::string(9, ' ') + "y\r\n");
  EXPECT_EQ(t.Rows(1, 25), std::string(24, '\n'));  // nothing on the screen
}

TEST(PrinterOutputTest, BellAndFormFeedAreBytesForThePrinter) {
  TestConsole t;
  t.con.Printer().Raw("end\a");
  EXPECT_EQ(t.printer.Bytes(), "");  // held until the line ends or the page
  t.con.Printer().Put(12);
  EXPECT_EQ(t.printer.Bytes(), "end\a\f");
  EXPECT_EQ(t.display.bells, 0);
}

TEST(PrinterOutputTest, HeldBytesAreSentBeforeAnyWait) {
  TestConsole t;
  t.con.Printer().Text("partial");
  t.keys.Type("x");
  // The waiting x ends this pause at once, and the held bytes must go out all the same.
  // PressAnyKey below then takes that x.
  t.con.Pause(1);
  EXPECT_EQ(t.printer.Bytes(), "partial");
  t.con.Printer().Text(" line");
  t.con.PressAnyKey();
  EXPECT_EQ(t.printer.Bytes(), "partial line");
}

TEST(PrinterOutputTest, FinishSendsTheRestAndEndsThePage) {
  TestConsole t;
  t.con.Printer().Text("last");
  t.con.FinishPrinter();
  // The rest is sent as it stands, with no line end or form feed added to the bytes.
  EXPECT_EQ(t.printer.Bytes(), "last");
}

TEST(PrinterOutputTest, FailingPrinterCostsOneNoticeLineAPage) {
  TestConsole t;
  t.printer.fail_notice = "Printer failed: saved in LPT1.PRN";
  t.con.Out().Text("Results");
  text::Output& p = t.con.Printer();
  p.Line("first line");
  p.Line("second line");
  t.con.Out().Line("more");
  // The form feed starts a new page, so the next failure is announced again; "second line" brought
  // no notice because its page already had one.
  p.Raw("\f");
  p.Line("next page");
  EXPECT_EQ(t.Rows(1, 5),
            "Results\n"
            "Printer failed: saved in LPT1.PRN\n"
            "more\n"
            "Printer failed: saved in LPT1.PRN\n");
  EXPECT_EQ(t.printer.Bytes(), "first line\r\nsecond line\r\n\fnext page\r\n");
}

}  // namespace
}  // namespace console
