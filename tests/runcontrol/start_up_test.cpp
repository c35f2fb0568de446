// The start-up screens and the run options, against the screen model.
#include <gtest/gtest.h>

#include <string>

#include "bench.h"
#include "fake_ports.h"
#include "runcontrol/run_control.h"
#include "support/fakes.h"

namespace {

using runcontrol_test::Bench;
using runcontrol_test::FirstShownWith;
using runcontrol_test::RowOf;
using runcontrol_test::RowsOf;

// Each test builds its own bench, so no key, screen or run state carries over to the next. The
// keys are queued first, then Run plays StartUp against them, and the checks read run,
// display.shown (the screens shown so far) or the console's model as it stands at the end.
struct StartUpBench : Bench {
  support::FakeClock clock;
  runcontrol_test::NoInstrument serial;
  runcontrol_test::MemoryFiles files;
  state::RunState run;

  // Runs the start-up; false when it stopped waiting for a key the script lacks.
  bool Run() {
    try {
      // StartUp writes straight into run, so the fields it set before the keys ran out can still
      // be checked when Run returns false.
      runcontrol::StartUp({con, clock, serial, files}, run);
      return true;
    } catch (const support::ScriptEnded&) {
      // Only ScriptEnded is caught, so another exception still fails the test. Several tests leave
      // out a key on purpose to halt the start-up at a chosen question and look at the screen
      // there.
      return false;
    }
  }
  // The two press-any-key waits, answered after the banner's pause.
  void PastCredits() {
    // The banner stands until 3000 ms, so a key at 4000 ends the explanation's wait. An earlier
    // key would cut the pause short instead, as the last test shows.
    keys.Type(" ", 4000);
    keys.Type(" ", 5000);
  }
};

// Four of these fill an 80-column row. The title row is 20 shades, 39 letters, 20 shades and one
// more shade, which puts the title in columns 21 to 59.
const char* const kShade = "░░░░░░░░░░░░░░░░░░░░";  // 20 light shades

TEST(StartUp, BannerOverTheWallpaper) {
  StartUpBench b;
  // These two values differ from the ones expected at the end, so the test fails if StartUp leaves
  // the old run state in place.
  b.run.Sample.Operator = "left over";
  b.run.Options.PrintedOutput = false;
  b.PastCredits();
  b.keys.Type("3", 6000);
  // Three bare Returns take the default for diagnostic listings, then for printed output, and then
  // answer the "When done" prompt, so StartUp runs to its end.
  b.keys.Type("\r\r\r", 7000);
  ASSERT_TRUE(b.Run());
  ASSERT_FALSE(b.display.shown.empty());
  const console::Screen& banner = b.display.shown.front();
  EXPECT_EQ(RowOf(banner, 8),
            std::string(kShade) + "SEDIMENTOLOGY LABORATORY - GRAIN SIZING" + kShade + "░");
  EXPECT_EQ(RowOf(banner, 7), std::string(kShade) + kShade + kShade + kShade);
  // The wallpaper has a φ in every twelfth column, from 12 to 72, and eight shades fill the row up
  // to column 80.
  EXPECT_EQ(RowOf(banner, 5),
            "░░░░░░░░░░░φ░░░░░░░░░░░φ░░░░░░░░░░░φ░░░░░░░░░░░φ░░░░░░░░░░░φ░░░░░░░░░░░φ░░░░░░░░");
  EXPECT_EQ(RowOf(banner, 25), "");
  // The first, middle and last columns of the title are sampled, so a colour change that misses
  // either end of the text is caught.
  for (int col : {21, 40, 59}) {
    EXPECT_EQ(banner.At(8, col).Fg, 7);
    EXPECT_EQ(banner.At(8, col).Bg, 0);
  }
  // The cursor is left at the start of the row below the title.
  EXPECT_EQ(banner.Line(), 9);
  EXPECT_EQ(banner.Column(), 1);
  // The pause ran its three seconds before the explanation was shown.
  const console::Screen* explanation = FirstShownWith(b.display.shown, "This program converts");
  ASSERT_NE(explanation, nullptr);
  // Initial values, whatever the run held before.
  EXPECT_EQ(b.run.VersionText, "101098 Y2K");
  EXPECT_EQ(b.run.Sample.Operator, "");
  EXPECT_EQ(b.run.Sample.LabLetters, "PLEASE ");
  EXPECT_EQ(b.run.Sample.LabDigits, "ENTER");
  EXPECT_EQ(b.run.Sample.TubeDia, 200.0f);
  // This is the "3" typed at the menu. The two options below come from bare Returns, which mean No
  // for the listings and Yes for the printout.
  EXPECT_EQ(b.run.Options.DataSource, 3);
  EXPECT_FALSE(b.run.Options.DiagListings);
  EXPECT_TRUE(b.run.Options.PrintedOutput);
}

TEST(StartUp, ExplanationAndCreditsScreens) {
  StartUpBench b;
  b.PastCredits();
  EXPECT_FALSE(b.Run());  // stops at the source menu
  // Later screens replace this one on the console, so it is looked up among the screens shown. The
  // result is null when none holds the text, so the assertion must come before the pointer is
  // used.
  const console::Screen* explanation = FirstShownWith(b.display.shown, "This program converts");
  ASSERT_NE(explanation, nullptr);
  EXPECT_EQ(RowsOf(*explanation, 1, 25),
            "          ╔══════════════════════════════════════════════════════════╗\n"
            "          ║                                                          ║\n"
            "          ║ COULTER(r)  Multisizer II - Raw Data Acquisition Program ║\n"
            "          ║                                                          ║\n"
            "          ╚══════════════════════════════════════════════════════════╝\n"
            "\n"
            "\n"
            "\n"
            "   This program converts 256 Channel Multisizer II data to 12 or 14\n"
            "   Channel data, as apropriate, in the same size ranges, channel\n"
            "   allocations and formats as the obsolete Model TA II  Coulter Counter.\n"
            "\n"
            "   This program may crash unless executed from within its own\n"
            "   subdirectory and that subdirectory contains the files:\n"
            "   1.   MS_LABEL.DAT   an ASCII header lable text file\n"
            "   2.   MSII.DAT       a raw data file captured by a program such\n"
            "                       as PROCOMM or created by this program.\n"
            "   In order to capture data from the MS-II this program expects\n"
            "   serial input at the COM1 or COM2 port at 9600 baud, NO parity,\n"
            "   8 data bits, 1 stop bit.\n"
            "\n"
            "   'COULTER' and 'Multisizer II' are registered trademarks of the maker of\n"
            "   the Multisizer II particle counter, named here only to identify it.\n"
            "\n"
            "Press any key to continue");
  // Row 9, column 4 is the first letter of the explanation's text, after three blanks. The prompt
  // on row 25 has a foreground of its own.
  EXPECT_EQ(explanation->At(9, 4).Fg, 0);
  EXPECT_EQ(explanation->At(9, 4).Bg, 15);
  EXPECT_EQ(explanation->At(25, 1).Fg, 31);

  const console::Screen* credits = FirstShownWith(b.display.shown, "   By:");
  ASSERT_NE(credits, nullptr);
  // RowsOf puts a line break between rows, so the run of eleven breaks stands for the empty rows
  // 14 to 24 and the prompt falls on row 25.
  EXPECT_EQ(RowsOf(*credits, 1, 25),
            "\n"
            "   Developed for the sedimentology laboratory,\n"
            "   at its particle sizing bench.\n"
            "\n"
            "   By:\n"
            "\n"
            "   the laboratory's software group\n"
            "   in the laboratory's own building\n"
            "   reached through the laboratory office\n"
            "\n"
            "   The developer prohibits any commercial use of this software and accepts\n"
            "   no liability for any damage resulting from its use.\n"
            "\n"
            "\n\n\n\n\n\n\n\n\n\n\n"
            "Press any key to continue");
}

TEST(StartUp, SourceMenuAndQuestions) {
  StartUpBench b;
  b.PastCredits();
  b.keys.Type("2", 6000);
  // The first answer is typed out and so appears after its question mark, while the second is a
  // bare Return and leaves nothing on the screen. No key is left for the third prompt.
  b.keys.Type("no\r\r", 7000);
  EXPECT_FALSE(b.Run());  // stops at "When done"
  const console::Screen* questions = FirstShownWith(b.display.shown, "Do you want printed output?");
  ASSERT_NE(questions, nullptr);
  EXPECT_EQ(RowsOf(*questions, 1, 14),
            "\n"
            "\n"
            "1. Read data from Multisizer II via COM port 1\n"
            "2. Read data from Multisizer II via COM port 2\n"
            "3. Read data from file MSII.DAT\n"
            "\n"
            "Please enter 1,2,3 [Default = 1]\n"
            "Just strike ENTER for normal operation\n"
            "\n"
            "\n"
            "Do you want diagnostic listings? [Default = No] ? no\n"
            "\n"
            "Do you want printed output? [Default = Yes] ?\n");
  EXPECT_EQ(b.run.Options.DataSource, 2);
  // Answer holds the latest reply only: the empty one to the printed-output question has replaced
  // the "no" before it.
  EXPECT_EQ(b.run.Answer, "");
}

TEST(StartUp, InstructionsScreen) {
  StartUpBench b;
  b.PastCredits();
  b.keys.Type("\r", 6000);
  b.keys.Type("\r\r\r", 7000);
  ASSERT_TRUE(b.Run());
  // The prompt stands on row 12 and the Return that answers it moves the cursor to row 13. That
  // empty row is why the expected text ends in a line break.
  EXPECT_EQ(b.Bench::con.Model().Line(), 13);
  EXPECT_EQ(RowsOf(b.con.Model(), 1, 13),
            "  ********************* GRANULOG ************************\n"
            "  Coulter MultiSizer II Data Logging Program\n"
            "  Version # 101098 Y2K\n"
            "  the laboratory's software group, through the laboratory office\n"
            "\n"
            "Please answer query questions with 'Y' for Yes, 'N' for No, or the information\n"
            "asked for. You may also just hit the 'RETURN' key to accept the default reply\n"
            "which is contained within square brackets, i.e. [ BLA ].\n"
            "\n"
            "Please set printer to proper 'Top Of Form' then turn it ON.\n"
            "Set the Coulter Multisizer II for normal operation.\n"
            "When done, please hit 'RETURN' ?\n");
  EXPECT_EQ(b.con.Model().Fg(), 0);
  EXPECT_EQ(b.con.Model().Bg(), 15);
}

TEST(StartUp, SourceKeyIsTakenWithoutEcho) {
  struct Case {
    std::string key;
    int source;
  };
  // Only 1, 2 and 3 choose a source; Return, other digits, letters and function keys fall back to
  // 1. F1 arrives as two characters, a zero and a semicolon (code 59), so its string needs an
  // explicit length: built from the literal alone it would end at the zero and be empty.
  const Case cases[] = {{"1", 1}, {"2", 2}, {"3", 3}, {"\r", 1},
                        {"7", 1}, {"0", 1}, {"a", 1}, {std::string("\0;", 2), 1}};
  for (const Case& c : cases) {
    // The trace gives the key's code and not the key, because a Return or a zero would not be
    // readable in a failure message.
    SCOPED_TRACE(static_cast<int>(c.key.back()));
    StartUpBench b;
    b.PastCredits();
    if (c.key.size() == 2)
      b.keys.TypeScan(59, 6000);  // F1
    else
      b.keys.Type(c.key, 6000);
    EXPECT_FALSE(b.Run());  // stops at the first question
    EXPECT_EQ(b.run.Options.DataSource, c.source);
    // Answer keeps the key as it was struck even when it chose nothing: "7" leaves "7" here but 1
    // in DataSource.
    EXPECT_EQ(b.run.Answer, c.key);
    // The rows from the menu's last line to the first question hold no trace of the key, which is
    // what shows that it was not echoed.
    EXPECT_EQ(RowsOf(b.con.Model(), 8, 11),
              "Just strike ENTER for normal operation\n"
              "\n"
              "\n"
              "Do you want diagnostic listings? [Default = No] ?");
  }
}

TEST(StartUp, YesNoAnswersLookAtTheFirstLetter) {
  struct Case {
    const char* diag;
    const char* printed;
    bool diag_on;
    bool printed_on;
  };
  // Case, leading blanks and surrounding quotes do not matter, and only the first letter counts,
  // so "yellow" is a Yes. A reply that begins with neither letter, such as "x", gives the
  // question's default just as an empty one does: No for listings, Yes for printing.
  const Case cases[] = {
      {"Yes", "No", true, false}, {"yellow", "nope", true, false}, {"", "", false, true},
      {"y", "n", true, false},    {"  yes", "  No", true, false},  {"No", "Yes", false, true},
      {"x", "x", false, true},    {"\"Y\"", "\"N\"", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.diag) + " / " + c.printed);
    StartUpBench b;
    b.PastCredits();
    b.keys.Type("3", 6000);
    // The last Return answers "When done"; without it Run would return false.
    b.keys.Type(std::string(c.diag) + "\r" + c.printed + "\r\r", 7000);
    ASSERT_TRUE(b.Run());
    EXPECT_EQ(b.run.Options.DiagListings, c.diag_on);
    EXPECT_EQ(b.run.Options.PrintedOutput, c.printed_on);
  }
}

TEST(StartUp, KeyDuringTheBannerPauseShortensItAndEndsTheFirstWait) {
  {
    StartUpBench b;
    // With no time given, the key is already waiting when the banner goes up.
    b.keys.Type("k");
    EXPECT_FALSE(b.Run());
    // No time passed, the explanation's wait took the key, the credits wait for the next.
    EXPECT_EQ(b.keys.NowMs(), 0);
    EXPECT_NE(FirstShownWith(b.display.shown, "This program converts"), nullptr);
    // The last screen shown is the credits, so the one key ended the explanation's wait but not
    // the next.
    EXPECT_EQ(RowOf(b.display.shown.back(), 5), "   By:");
  }
  {  // without a key the banner stands three seconds and the explanation waits
    StartUpBench b;
    EXPECT_FALSE(b.Run());
    // The clock moves on by the banner's pause alone, as the wait that follows finds no key.
    EXPECT_EQ(b.keys.NowMs(), 3000);
    EXPECT_EQ(RowOf(b.display.shown.back(), 9),
              "   This program converts 256 Channel Multisizer II data to 12 or 14");
  }
}

}  // namespace
