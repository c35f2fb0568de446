/*
 * Scripted keys are typed into AskLine, and the returned answer is compared along with what the
 * screen model shows and where the cursor stands. AnswerItem, which turns a typed line into an
 * item or refuses it, is tested alone from a table. The keys must be queued before AskLine is
 * called, since it reads them until ENTER brings an acceptable line. Rows and Row leave out
 * trailing blanks, so the expected texts do too.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/console.h"
#include "support/fakes.h"

namespace console {
namespace {

using support::TestConsole;

TEST(AnswerItemTest, ItemRule) {
  const struct {
    std::string line;
    // No value means the line is refused; an empty string is an accepted, empty answer. Blanks
    // around an item are dropped, those inside quotes are kept, and anything but blanks after the
    // closing quote refuses the line.
    std::optional<std::string> item;
  } cases[] = {
      {"", ""},
      {"   ", ""},
      {"Jones", "Jones"},
      {"  Jones  ", "Jones"},
      {"\t\n Jones", "Jones"},
      {"J. de Vries", "J. de Vries"},
      {"\"Smith, J.\"", "Smith, J."},
      {"  \" padded \"  ", " padded "},
      {"\"\"", ""},
      {"\"abc , d", "abc , d"},  // no closing quote: to the end of the line
      {"ab\"c", "ab\"c"},        // a quote inside an unquoted answer is kept
      {"a,b", std::nullopt},
      {"abc,", std::nullopt},
      {",", std::nullopt},
      {"\"a\" b", std::nullopt},
      {"\"a\",", std::nullopt},
      {"\"a\"\"b\"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(AnswerItem(c.line), c.item) << "[" << c.line << "]";
}

TEST(AskLineTest, EchoesTheAnswerAndMovesToTheNextLine) {
  TestConsole t;
  t.keys.Type("  Jones  \r");
  EXPECT_EQ(t.con.AskLine("Operator name [ABC] ", false), "Jones");
  // The echo shows the line as typed, so three blanks precede the name: one from the prompt and
  // two from the answer. The returned item has lost them.
  EXPECT_EQ(t.Rows(1, 2), "Operator name [ABC]   Jones\n");
  EXPECT_EQ(t.con.Model().Line(), 2);
  EXPECT_EQ(t.con.Model().Column(), 1);
  EXPECT_GE(t.display.shows, 1);
}

TEST(AskLineTest, MarkAddsQuestionMarkAndBlank) {
  TestConsole t;
  t.keys.Type("200\r");
  EXPECT_EQ(t.con.AskLine("Tube diameter", true), "200");
  EXPECT_EQ(t.Row(1), "Tube diameter? 200");
}

TEST(AskLineTest, EmptyLineGivesEmptyText) {
  TestConsole t;
  t.keys.Type("\r");
  EXPECT_EQ(t.con.AskLine("Cruise [X] ", false), "");
  EXPECT_EQ(t.Rows(1, 2), "Cruise [X]\n");
}

TEST(AskLineTest, RefusedLinesGiveRedoFromStartAndThePromptAgain) {
  const struct {
    std::string typed;
    std::string shown;
  } refused[] = {
      {"Smith, J.", "Smith, J."},
      {"\"Smith\" J.", "\"Smith\" J."},
  };
  for (const auto& r : refused) {
    TestConsole t;
    t.keys.Type(r.typed + "\r" + "\"Smith, J.\"\r");
    EXPECT_EQ(t.con.AskLine("Name", true), "Smith, J.");
    EXPECT_EQ(t.Rows(1, 5), "Name? " + r.shown +
                                "\n"
                                "\n"
                                "Redo from start\n"
                                "Name? \"Smith, J.\"\n");
    EXPECT_EQ(t.con.Model().Line(), 5);
    EXPECT_EQ(t.con.Model().Column(), 1);
  }
}

TEST(AskLineTest, RedoFromStartAtTheBottomScrollsAndKeepsLine25) {
  TestConsole t;
  t.con.MoveCursor(25, 1);
  t.con.Out().Raw("status line");
  t.con.MoveCursor(24, 1);
  t.keys.Type("a,b\rok\r");
  EXPECT_EQ(t.con.AskLine("Q", true), "ok");
  EXPECT_EQ(t.Rows(20, 25),
            "Q? a,b\n"
            "\n"
            "Redo from start\n"
            "Q? ok\n"
            "\n"
            "status line");
  EXPECT_EQ(t.con.Model().Line(), 24);
}

TEST(AskLineTest, RepeatedRefusalsAskAgainEachTime) {
  TestConsole t;
  t.keys.Type(",\r,\rfine\r");
  EXPECT_EQ(t.con.AskLine("X ", false), "fine");
  EXPECT_EQ(t.Rows(1, 7), "X ,\n\nRedo from start\nX ,\n\nRedo from start\nX fine");
}

TEST(AskLineTest, BackspaceRemovesAndErasesTheLastCharacter) {
  TestConsole t;
  // The first backspace meets an empty answer and must not eat into the prompt. The later two
  // remove c and b, and d then takes the place of b.
  t.keys.Type(
      "\b"
      "abc\b\bd\r");
  EXPECT_EQ(t.con.AskLine("> ", false), "ad");
  EXPECT_EQ(t.Row(1), "> ad");
  // Column 5 held the c; it has to be blanked, not just passed over by the cursor.
  EXPECT_EQ(t.con.Model().At(1, 5).Char, ' ');
}

TEST(AskLineTest, BackspaceAcrossTheLineWrap) {
  TestConsole t;
  const std::string prompt(78, '.');
  t.keys.Type("abc\b\bZ\r");
  EXPECT_EQ(t.con.AskLine(prompt, false), "aZ");
  EXPECT_EQ(t.Rows(1, 3), prompt + "aZ\n\n");
  EXPECT_EQ(t.con.Model().Line(), 2);
}

TEST(AskLineTest, BackspaceAcrossAWrapThatScrolled) {
  TestConsole t;
  t.con.MoveCursor(24, 1);
  const std::string prompt(79, '.');
  t.keys.Type("ab");  // a in column 80, b scrolls the screen
  t.keys.Type("\b\b", 1000);
  t.keys.Type("\r", 2000);
  try {
    t.con.AskLine(prompt, false);
  } catch (const support::ScriptEnded&) {
  }
  // The dialogue ended after ENTER: the item came back, nothing is left.
  EXPECT_EQ(t.keys.KeysLeft(), 0u);
  EXPECT_EQ(t.Rows(22, 24), "\n" + prompt + "\n");
  EXPECT_EQ(t.con.Model().Line(), 24);
  EXPECT_EQ(t.con.Model().Column(), 1);
}

TEST(AskLineTest, EscControlCodesAndTwoCharacterKeysAreIgnored) {
  TestConsole t;
  t.keys.Type("a\x1b\t\x7f\x01");
  // Such a key arrives as a NUL and a second character, here 'H' for 72 and ';' for 59. Dropping
  // the NUL alone would leave those letters in the answer.
  t.keys.TypeScan(72);  // Up
  t.keys.TypeScan(59);  // F1
  t.keys.Type("b\r");
  EXPECT_EQ(t.con.AskLine("", false), "ab");
  EXPECT_EQ(t.Row(1), "ab");
  EXPECT_EQ(t.display.bells, 0);
}

TEST(AskLineTest, CodePageCharactersAreEchoedAndKept) {
  TestConsole t;
  t.keys.TypeUtf8("63 µm\r");
  // The answer holds code page bytes, one per character, so µ is the single byte E6. Row gives the
  // screen back as UTF-8.
  EXPECT_EQ(t.con.AskLine("Size", true), "63 \xE6m");
  EXPECT_EQ(t.Row(1), "Size? 63 µm");
}

TEST(AskLineTest, At255CharactersAFurtherCharacterBeepsAndIsDropped) {
  TestConsole t;
  // y and z each beep on the full line, the backspace removes the 255th x, and w fits in its
  // place. The 255 characters take three full rows and 15 columns of the fourth.
  t.keys.Type(std::string(255, 'x') + "yz\b" + "w\r");
  const std::string answer = t.con.AskLine("", false);
  EXPECT_EQ(answer, std::string(254, 'x') + "w");
  EXPECT_EQ(t.display.bells, 2);
  EXPECT_EQ(t.Rows(1, 4), std::string(80, 'x') + "\n" + std::string(80, 'x') + "\n" +
                              std::string(80, 'x') + "\n" + std::string(14, 'x') + "w");
}

}  // namespace
}  // namespace console
