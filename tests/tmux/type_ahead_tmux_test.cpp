// Keys at the terminal that come before their question: they go on
// answering the description's fields, but never the save decision or the
// correction after a wrong tube. Lab numbers as the label describes them,
// and a long paste at a question.
#include <gtest/gtest.h>

#include <string>

#include "run_driver.h"

namespace {

constexpr const char* kDecision =
    "S - Save the data   R - Reprint  E - Exit (Data no good)   [S] ?";
constexpr const char* kLab = "Lab Number: (format 'AAnnn') [";

// A folder with the labels and a capture file of the demo data.
void DemoFolder(const support::TempDir& dir, const std::string& capture) {
  dir.Write("MSII.DAT", wholerun::DemoFile(capture));
  dir.Write("MS_LABEL.DAT", wholerun::DemoFile("MS_LABEL.DAT"));
}

// The first pass and the verification pass; the confirmation is left waiting.
wholerun::Shown UpToConfirmation(wholerun::Run& run, const wholerun::Description& typed) {
  const wholerun::Shown after = run.Pass({}, typed);
  if (::testing::Test::HasFatalFailure()) return after;
  run.Expect("PLEASE VERIFY THE DATA");
  if (::testing::Test::HasFatalFailure()) return after;
  run.Pass(after, {});
  if (::testing::Test::HasFatalFailure()) return after;
  run.WaitPrompt("All entries correct? [Y]");
  return after;
}

TEST(TypeAheadAtTheTerminal, ASecondEnterAtTheConfirmationLeavesTheDecisionWaiting) {
  support::TempDir dir;
  DemoFolder(dir, "MSII.DAT");
  wholerun::Run run(dir);
  ASSERT_NO_FATAL_FAILURE(run.StartUp({}));
  ASSERT_NO_FATAL_FAILURE(
      UpToConfirmation(run, {"bench tech", "curator", "CR-42", "P7", "CORE 12 A", "ab123", ""}));

  // A double ENTER: the second one comes while the record is analysed.
  run.Session().Key("Enter");
  run.Session().Key("Enter");
  ASSERT_NO_FATAL_FAILURE(run.WaitPrompt(kDecision));
  EXPECT_EQ(run.Screen().find("SAVING DATA"), std::string::npos) << run.Screen();

  // Had the second ENTER saved, this E would answer the next operator
  // field, the prompt below would never come and the archive would exist.
  ASSERT_NO_FATAL_FAILURE(run.Answer(kDecision, "E"));
  ASSERT_NO_FATAL_FAILURE(run.Answer("Operator Name: [bench tech]", "Q"));
  EXPECT_EQ(run.ExitStatus(), 0);
  EXPECT_FALSE(dir.Read("CLTR.NDX").has_value());
  EXPECT_FALSE(dir.Read("CLTR.DAT").has_value());
}

TEST(TypeAheadAtTheTerminal, KeysTypedBeforeTheWrongTubeBoxAnswerNoField) {
  support::TempDir dir;
  DemoFolder(dir, "MSII_30.DAT");  // measured with the 30 micron tube
  wholerun::Run run(dir);
  ASSERT_NO_FATAL_FAILURE(run.StartUp({}));
  ASSERT_NO_FATAL_FAILURE(
      UpToConfirmation(run, {"bench tech", "curator", "CR-9", "P1", "FINE SILT", "cd7", ""}));

  // ENTER and two keys in one write: they wait while the record is read
  // and refused.
  run.Session().Type("\rxy");
  ASSERT_NO_FATAL_FAILURE(run.Expect("#   Entered. Please correct and send data again."));
  // The correction starts clean: the cursor line is the bare question.
  ASSERT_NO_FATAL_FAILURE(run.WaitPrompt("Operator Name: [bench tech]"));
  EXPECT_EQ(run.Screen().find("xy"), std::string::npos) << run.Screen();

  // Keys typed with the question on the screen are taken as ever.
  ASSERT_NO_FATAL_FAILURE(run.Answer("Operator Name: [bench tech]", "Q"));
  EXPECT_EQ(run.ExitStatus(), 0);
}

TEST(LabNumberAtTheTerminal, OnlyDigitsAfterTheLettersAndTheLongAnswerCut) {
  support::TempDir dir;
  DemoFolder(dir, "MSII.DAT");
  wholerun::Run run(dir);
  ASSERT_NO_FATAL_FAILURE(run.StartUp({}));
  ASSERT_NO_FATAL_FAILURE(run.Answer("Operator Name: []", "bench tech"));
  ASSERT_NO_FATAL_FAILURE(run.Answer("Requested by:  []", ""));
  ASSERT_NO_FATAL_FAILURE(run.Answer("Cruise I.D.:   []", ""));
  ASSERT_NO_FATAL_FAILURE(run.Answer("Project I.D.:  []", ""));
  ASSERT_NO_FATAL_FAILURE(run.Answer("Sample I.D.:   [PLEASE ENTER]", "S1"));

  // Refused, each asked again with what was stored from it.
  ASSERT_NO_FATAL_FAILURE(run.Answer(std::string(kLab) + "PLEASE ENTER]", "AB1X"));
  ASSERT_NO_FATAL_FAILURE(run.Answer(std::string(kLab) + "AB1X]", "AB 12"));
  ASSERT_NO_FATAL_FAILURE(run.Answer(std::string(kLab) + "AB 12]", "AB1000"));
  // Refused as well, but what it leaves is a lab number: ENTER takes it.
  ASSERT_NO_FATAL_FAILURE(run.Answer(std::string(kLab) + "AB100]", ""));
  ASSERT_NO_FATAL_FAILURE(run.WaitPrompt("Tube Diameter [ 200 ]"));
  EXPECT_NE(
      run.Screen().find(std::string(kLab) + "PLEASE ENTER] AB1X\n\n" + kLab + "AB1X] AB 12\n\n" +
                        kLab + "AB 12] AB1000\n\n" + kLab + "AB100]\n\nTube Diameter [ 200 ]"),
      std::string::npos)
      << run.Screen();
  run.Session().Key("Enter");

  ASSERT_NO_FATAL_FAILURE(run.Expect("PLEASE VERIFY THE DATA"));
  ASSERT_NO_FATAL_FAILURE(run.VerifyAndConfirm({"bench tech", "", "", "", "S1", "AB100", " 200 "}));
  ASSERT_NO_FATAL_FAILURE(run.Answer(kDecision, ""));
  ASSERT_NO_FATAL_FAILURE(run.Answer("Operator Name: [bench tech]", "Q"));
  EXPECT_EQ(run.ExitStatus(), 0);
  EXPECT_EQ(dir.Read("CLTR.NDX"), std::string(" 1   \0\0\0\0", 9) + "AB100O200");
  EXPECT_EQ(dir.Read("CLTR.DAT").value_or("").substr(0, 14), "      AB100200");
}

TEST(PasteAtTheTerminal, ALongPasteFillsTheAnswerLineAndTheBreakKeyStillEndsTheRun) {
  support::TempDir dir;
  DemoFolder(dir, "MSII.DAT");
  wholerun::Run run(dir);
  ASSERT_NO_FATAL_FAILURE(run.StartUp({}));
  ASSERT_NO_FATAL_FAILURE(run.WaitPrompt("Operator Name: []"));

  // 3,000 characters and ENTER in one go: the line keeps its first 255.
  std::string pasted;
  for (int i = 0; i < 3000; ++i) pasted.push_back(static_cast<char>('a' + i % 26));
  run.Session().Type(pasted + "\r");
  ASSERT_NO_FATAL_FAILURE(run.WaitPrompt("Requested by:  []"));
  // The name is one print item longer than a line: it starts on a line of
  // its own and wraps at column 80.
  const std::string kept = pasted.substr(0, 255);
  const std::string wrapped = "  Hello,\n" + kept.substr(0, 80) + "\n" + kept.substr(80, 80) +
                              "\n" + kept.substr(160, 80) + "\n" + kept.substr(240) +
                              ".  Nice to see you today.\n";
  EXPECT_NE(run.Screen().find(wrapped), std::string::npos) << run.Screen();

  // Another paste, without ENTER, then the break key at once.
  run.Session().Type(pasted);
  run.Session().Key("C-c");
  ASSERT_NO_FATAL_FAILURE(run.Expect("*Break*"));
  EXPECT_EQ(run.ExitStatus(), 130);
}

}  // namespace
