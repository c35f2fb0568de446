// The sample description, one pass at a time, against the screen model.
#include <gtest/gtest.h>

#include <string>

#include "runcontrol/run_control.h"
#include "state/program_end.h"
#include "support/fakes.h"

namespace {

using support::TestConsole;

// Runs one pass; false when it stopped waiting for a key the script lacks.
bool Pass(TestConsole& t, state::RunState& run) {
  try {
    runcontrol::DescribeSample(t.con, run);
    return true;
  } catch (const support::ScriptEnded&) {
    return false;
  }
}

// A run on its verification pass with a complete description, so that
// ENTER keeps every field and one field can be tried on its own.
state::RunState Described() {
  state::RunState run;
  run.EntryPass = 1;
  run.Sample.Operator = "bench tech";
  run.Sample.RequestedBy = "core curator";
  run.Sample.CruiseId = "CR-42";
  run.Sample.ProjectId = "P7";
  run.Sample.SampleId = "CORE 12 A";
  run.Sample.LabLetters = "AB";
  run.Sample.LabDigits = "123";
  run.Sample.TubeDia = 200;
  return run;
}

TEST(DescribeSample, FirstPassScreen) {
  TestConsole t;
  state::RunState run;
  t.keys.Type("bench tech\rcore curator\rCR-42\rP7\rCORE 12 A\rab123\r\r");
  ASSERT_TRUE(Pass(t, run));
  EXPECT_EQ(t.Rows(1, 21),
            "\n"
            "Operator Name: [] bench tech\n"
            "  Hello, bench tech.  Nice to see you today.\n"
            "\n"
            "Requested by:  [] core curator\n"
            "\n"
            "Cruise I.D.:   [] CR-42\n"
            "\n"
            "Project I.D.:  [] P7\n"
            "\n"
            "Sample I.D.:   [PLEASE ENTER] CORE 12 A\n"
            "\n"
            "Lab Number: (format 'AAnnn') [PLEASE ENTER] ab123\n"
            "\n"
            "Tube Diameter [ 200 ]\n"
            "\n"
            "Data will be recorded equivalent to Coulter Model TA II data\n"
            "from channels                        3     to     14\n"
            "corresponding to lower boundries   ~0.6  to   50.8  microns.\n"
            "and a maximum particle diameter of   64  microns.\n");
  EXPECT_EQ(run.Sample.Operator, "bench tech");
  EXPECT_EQ(run.Sample.RequestedBy, "core curator");
  EXPECT_EQ(run.Sample.CruiseId, "CR-42");
  EXPECT_EQ(run.Sample.ProjectId, "P7");
  EXPECT_EQ(run.Sample.SampleId, "CORE 12 A");
  EXPECT_EQ(run.Sample.LabLetters, "AB");
  EXPECT_EQ(run.Sample.LabDigits, "123");
  EXPECT_EQ(run.Sample.TubeDia, 200.0f);
  EXPECT_EQ(t.display.bells, 0);
  // The pass ends with the one-second pause before the range lines.
  EXPECT_EQ(t.keys.NowMs(), 1000);
}

TEST(DescribeSample, VerificationPassOffersEveryValue) {
  TestConsole t;
  state::RunState run = Described();
  t.keys.Type("\r\r\r\r\r\r\r");
  ASSERT_TRUE(Pass(t, run));
  EXPECT_EQ(t.Rows(1, 15),
            "\n"
            "Operator Name: [bench tech]\n"
            "\n"
            "Requested by:  [core curator]\n"
            "\n"
            "Cruise I.D.:   [CR-42]\n"
            "\n"
            "Project I.D.:  [P7]\n"
            "\n"
            "Sample I.D.:   [CORE 12 A]\n"
            "\n"
            "Lab Number: (format 'AAnnn') [AB123]\n"
            "\n"
            "Tube Diameter [ 200 ]\n");
  EXPECT_EQ(run.Sample.SampleId, "CORE 12 A");
  EXPECT_EQ(run.Sample.LabLetters + run.Sample.LabDigits, "AB123");
  EXPECT_EQ(t.display.bells, 0);
}

TEST(DescribeSample, QuitOnlyOnQAtTheOperatorOnEitherPass) {
  for (int pass : {0, 1}) {
    for (const char* q : {"Q\r", "q\r", "  q \r"}) {
      TestConsole t;
      state::RunState run = Described();
      run.EntryPass = pass;
      t.keys.Type(q);
      try {
        runcontrol::DescribeSample(t.con, run);
        ADD_FAILURE() << "no end for " << q << " on pass " << pass;
      } catch (const state::ProgramEnd& end) {
        EXPECT_EQ(end.ExitStatus(), 0);
        EXPECT_EQ(end.Report(), "");
      }
      EXPECT_EQ(run.Sample.Operator, "bench tech");
    }
  }
  TestConsole t;
  state::RunState run = Described();
  t.keys.Type("Quit\r");
  EXPECT_FALSE(Pass(t, run));  // on to the next field
  EXPECT_EQ(run.Sample.Operator, "Quit");
  EXPECT_EQ(t.Row(3), "  Hello, Quit.  Nice to see you today.");
  EXPECT_EQ(t.Row(5), "Requested by:  [core curator]");
}

TEST(DescribeSample, SampleIdentifier) {
  {  // empty on the first pass: a beep and the field again
    TestConsole t;
    state::RunState run = Described();
    run.EntryPass = 0;
    run.Sample.SampleId = "PLEASE ENTER";
    t.keys.Type("\r\r\r\r\r");
    EXPECT_FALSE(Pass(t, run));
    EXPECT_EQ(t.display.bells, 1);
    EXPECT_EQ(t.Rows(10, 12),
              "Sample I.D.:   [PLEASE ENTER]\n"
              "\n"
              "Sample I.D.:   [PLEASE ENTER]");
    EXPECT_EQ(run.Sample.SampleId, "PLEASE ENTER");
  }
  {  // 17 characters refused with the message, the old value kept; 16 taken
    TestConsole t;
    state::RunState run = Described();
    t.keys.Type("\r\r\r\r12345678901234567\r1234567890123456\r");
    EXPECT_FALSE(Pass(t, run));
    EXPECT_EQ(t.Rows(10, 14),
              "Sample I.D.:   [CORE 12 A] 12345678901234567\n"
              "That entry is too long! (16 char max.)\n"
              "\n"
              "Sample I.D.:   [CORE 12 A] 1234567890123456\n");
    EXPECT_EQ(t.Row(15), "Lab Number: (format 'AAnnn') [AB123]");
    EXPECT_EQ(run.Sample.SampleId, "1234567890123456");
    EXPECT_EQ(t.display.bells, 0);
  }
}

// Each answer typed at the lab number of a complete description.
TEST(DescribeSample, LabNumberAnswers) {
  struct Case {
    const char* answer;
    bool accepted;
    const char* letters;
    const char* digits;
  };
  const Case cases[] = {
      {"ab123", true, "AB", "123"},
      {"AB1", true, "AB", "1"},
      {"zz999", true, "ZZ", "999"},
      {"AB001", true, "AB", "001"},
      {"AB1000", false, "AB", "100"},
      {"A1234", false, "A1", "234"},
      {"12ABC", false, "12", "ABC"},
      {"AB-12", false, "AB", "-12"},
      {"AB0", false, "AB", "0"},
      {"AB000", false, "AB", "000"},
      {"AB", false, "AB", ""},
      {"Z", false, "Z", ""},
      {"A[123", false, "A[", "123"},
      // Only decimal digits: a number written otherwise is not a lab number.
      {"AB12X", false, "AB", "12X"},
      {"AB1.5", false, "AB", "1.5"},
      {"AB 12", false, "AB", " 12"},
      {"AB1E2", false, "AB", "1E2"},
      {"AB+12", false, "AB", "+12"},
      {"AB&H1", false, "AB", "&H1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    TestConsole t;
    state::RunState run = Described();
    t.keys.Type(std::string("\r\r\r\r\r") + c.answer + "\r");
    EXPECT_FALSE(Pass(t, run));
    EXPECT_EQ(run.Sample.LabLetters, c.letters);
    EXPECT_EQ(run.Sample.LabDigits, c.digits);
    EXPECT_EQ(t.display.bells, c.accepted ? 0 : 1);
    // The next question: the tube, or the lab number again showing what was stored.
    const std::string next =
        c.accepted ? "Tube Diameter [ 200 ] "
                   : std::string("Lab Number: (format 'AAnnn') [") + c.letters + c.digits + "] ";
    EXPECT_EQ(t.con.Model().RowText(t.con.Model().Line()).substr(0, next.size()), next);
  }
}

TEST(DescribeSample, RefusedLabNumberLeavesItsPartsAsTheDefault) {
  TestConsole t;
  state::RunState run = Described();
  t.keys.Type("\r\r\r\r\rAB1000\r\r\r");
  ASSERT_TRUE(Pass(t, run));
  EXPECT_EQ(t.Rows(12, 16),
            "Lab Number: (format 'AAnnn') [AB123] AB1000\n"
            "\n"
            "Lab Number: (format 'AAnnn') [AB100]\n"
            "\n"
            "Tube Diameter [ 200 ]");
  EXPECT_EQ(run.Sample.LabLetters + run.Sample.LabDigits, "AB100");
  EXPECT_EQ(t.display.bells, 1);
}

TEST(DescribeSample, FirstPassLabNumberMustBeTyped) {
  TestConsole t;
  state::RunState run = Described();
  run.Sample.LabLetters = "PLEASE ";
  run.Sample.LabDigits = "ENTER";
  t.keys.Type("\r\r\r\r\r\r");
  EXPECT_FALSE(Pass(t, run));
  EXPECT_EQ(t.display.bells, 1);
  EXPECT_EQ(t.Row(14), "Lab Number: (format 'AAnnn') [PLEASE ENTER]");
}

TEST(DescribeSample, TubeDiameterAnswers) {
  struct Case {
    const char* answer;
    float stored;  // 0: refused
  };
  const Case cases[] = {{"30", 30}, {"200", 200}, {"3E1", 30}, {"2 0 0", 200},
                        {"300", 0}, {"20", 0},    {"abc", 0},  {"0", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    TestConsole t;
    state::RunState run = Described();
    run.Sample.TubeDia = 30;
    t.keys.Type(std::string("\r\r\r\r\r\r") + c.answer + "\r");
    const bool done = Pass(t, run);
    if (c.stored != 0) {
      EXPECT_TRUE(done);
      EXPECT_EQ(run.Sample.TubeDia, c.stored);
      EXPECT_EQ(t.display.bells, 0);
      EXPECT_EQ(t.Row(15), "");
      EXPECT_EQ(t.Row(16), "Data will be recorded equivalent to Coulter Model TA II data");
    } else {
      EXPECT_FALSE(done);
      EXPECT_EQ(run.Sample.TubeDia, 30.0f);
      EXPECT_EQ(t.display.bells, 2);
      EXPECT_EQ(t.Rows(14, 17), std::string("Tube Diameter [ 30 ] ") + c.answer +
                                    "\n"
                                    "Must be 30 or 200\n"
                                    "\n"
                                    "Tube Diameter [ 30 ]");
    }
  }
}

TEST(DescribeSample, AfterAnApertureMismatchEnterReasksSilently) {
  TestConsole t;
  state::RunState run = Described();
  run.Sample.TubeDia = 0;
  t.keys.Type("\r\r\r\r\r\r\r\r30\r");
  ASSERT_TRUE(Pass(t, run));
  EXPECT_EQ(t.Rows(14, 19),
            "Tube Diameter [ 0 ]\n"
            "\n"
            "Tube Diameter [ 0 ]\n"
            "\n"
            "Tube Diameter [ 0 ] 30\n"
            "");
  EXPECT_EQ(t.display.bells, 0);
  EXPECT_EQ(run.Sample.TubeDia, 30.0f);
  EXPECT_EQ(run.Sample.TaLastChan, 16.0f);
}

TEST(SetTaRange, LinesAndRangeForBothTubes) {
  struct Case {
    float tube;
    float top, first, last, offset;
    const char* lines;
  };
  const Case cases[] = {
      {200, 50.8f, 3, 14, 11,
       "\n"
       "Data will be recorded equivalent to Coulter Model TA II data\n"
       "from channels                        3     to     14 \n"
       "corresponding to lower boundries   ~0.6  to   50.8  microns.\n"
       "and a maximum particle diameter of   64  microns."},
      {30, 12.7f, 3, 16, 3,
       "\n"
       "Data will be recorded equivalent to Coulter Model TA II data\n"
       "from channels                        3     to     16 \n"
       "corresponding to lower boundries   ~0.6  to   12.7  microns.\n"
       "and a maximum particle diameter of   16  microns."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tube);
    TestConsole t;
    state::SampleInfo s;
    s.TubeDia = c.tube;
    runcontrol::SetTaRange(t.con, s);
    EXPECT_EQ(s.TaTopBound, c.top);
    EXPECT_EQ(s.TaFirstChan, c.first);
    EXPECT_EQ(s.TaLastChan, c.last);
    EXPECT_EQ(s.TaChanOffset, c.offset);
    // Whole rows, the trailing blank of the print form included.
    std::string rows;
    for (int line = 1; line <= 5; ++line) {
      std::string row = t.con.Model().RowText(line);
      const std::size_t keep =
          line == 3 ? row.find_last_not_of(' ') + 2 : row.find_last_not_of(' ') + 1;
      rows +=
          (line > 1 ? "\n" : "") +
          (row.find_first_not_of(' ') == std::string::npos ? std::string() : row.substr(0, keep));
    }
    EXPECT_EQ(rows, c.lines);
    EXPECT_EQ(t.con.Model().Line(), 6);
  }
}

TEST(SetTaRange, TheTopBoundsAreFoundByExactEquality) {
  EXPECT_EQ(runcontrol::TaBoundsIndex(50.8f), 25);
  EXPECT_EQ(runcontrol::TaBoundsIndex(12.7f), 19);
  EXPECT_EQ(runcontrol::TaBoundsIndex(12.70001f), 0);
}

TEST(ConfirmEntries, OnlyEmptyYAndLowerYConfirm) {
  struct Case {
    const char* typed;
    bool yes;
  };
  const Case cases[] = {{"\r", true},     {"y\r", true},    {"Y\r", true},  {" Y \r", true},
                        {"yes\r", false}, {"Yes\r", false}, {"N\r", false}, {"n\r", false},
                        {"YY\r", false},  {"1\r", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TestConsole t;
    state::RunState run;
    t.keys.Type(c.typed);
    EXPECT_EQ(runcontrol::ConfirmEntries(t.con, run), c.yes);
    EXPECT_EQ(t.Row(1), "");
    EXPECT_EQ(t.Row(2).rfind("All entries correct? [Y]", 0), 0u);
  }
}

}  // namespace
