// The per-sample loop with the real steps, fed the demo capture file from
// memory: what each return keeps, and when the stamp is taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench.h"
#include "fake_ports.h"
#include "runcontrol/run_control.h"
#include "state/program_end.h"
#include "support/fakes.h"
#include "support/tmux_session.h"

namespace {

using runcontrol_test::FirstShownWith;
using runcontrol_test::RowsOf;
using runcontrol_test::TextOf;

// The demo files of the source tree.
std::string DemoFile(const std::string& name) {
  namespace fs = std::filesystem;
  fs::path root = fs::path(support::SourceDir());
  std::ifstream f(root / "demo" / name, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// A clock that gives each reading the next of its times, and counts them.
class SteppingClock : public console::ClockPort {
 public:
  console::LocalTime Now() override {
    const console::LocalTime t = times.at(std::min(readings, times.size() - 1));
    ++readings;
    return t;
  }
  std::vector<console::LocalTime> times;
  std::size_t readings = 0;
};

struct LoopBench : runcontrol_test::Bench {
  SteppingClock clock;
  runcontrol_test::NoInstrument serial;
  runcontrol_test::MemoryFiles files;
  state::RunState run;

  LoopBench(const std::string& capture) {
    files.files["MSII.DAT"] = DemoFile(capture);
    files.files["MS_LABEL.DAT"] = DemoFile("MS_LABEL.DAT");
    clock.times = {{2001, 3, 1, 9, 5, 3}, {1999, 12, 31, 23, 59, 59}};
    run.Options.DataSource = 3;
    run.Options.PrintedOutput = false;
  }
  // Runs the loop until the script ends; the end of the program, if it came.
  std::optional<state::ProgramEnd> Run() {
    try {
      runcontrol::SampleCycle({con, clock, serial, files}, run);
    } catch (const support::ScriptEnded&) {
      return std::nullopt;
    } catch (const state::ProgramEnd& end) {
      return end;
    }
  }
};

const char* const kFirstPass = "bench tech\rcore curator\rCR-42\rP7\rCORE 12 A\rab123\r\r";
const char* const kVerify = "\r\r\r\r\r\r\r";

TEST(SampleCycle, NextSampleKeepsTheDescriptionAndTakesANewStamp) {
  LoopBench b("MSII.DAT");
  ASSERT_FALSE(b.files.files["MSII.DAT"].empty()) << "the demo files are missing";
  b.keys.Type(kFirstPass);
  b.keys.Type(kVerify);
  b.keys.Type("n\r");  // back to the verification pass: the stamp stays
  b.keys.Type(kVerify);
  b.keys.Type("\r");   // confirmed
  b.keys.Type("E\r");  // the results discarded
  // Typed once the discard's notice has gone (a key would only end it).
  b.keys.Type("\r\r\r\rCORE 13\rab124\r", 3000);
  EXPECT_FALSE(b.Run());  // stops at the second sample's tube question

  // The verification pass again, below the refused confirmation.
  EXPECT_NE(
      FirstShownWith(b.display.shown, "All entries correct? [Y] n\n\nOperator Name: [bench tech]"),
      nullptr);
  // The first sample's report header carries its own stamp.
  const console::Screen* header = FirstShownWith(b.display.shown, "   Reading Raw Data");
  ASSERT_NE(header, nullptr);
  EXPECT_NE(TextOf(*header).find("09:05:03 March 01, 2001"), std::string::npos) << TextOf(*header);
  EXPECT_NE(FirstShownWith(b.display.shown, "S - Save the data"), nullptr);

  // The next sample starts on a cleared screen with the kept fields as defaults.
  EXPECT_EQ(RowsOf(b.con.Model(), 1, 16),
            "\n"
            "Enter 'Q' to Quit\n"
            "\n"
            "Operator Name: [bench tech]\n"
            "\n"
            "Requested by:  [core curator]\n"
            "\n"
            "Cruise I.D.:   [CR-42]\n"
            "\n"
            "Project I.D.:  [P7]\n"
            "\n"
            "Sample I.D.:   [PLEASE ENTER] CORE 13\n"
            "\n"
            "Lab Number: (format 'AAnnn') [PLEASE ENTER] ab124\n"
            "\n"
            "Tube Diameter [ 200 ]");
  EXPECT_EQ(b.clock.readings, 2u);
  EXPECT_EQ(b.run.Stamp.Year, "1999");
  EXPECT_EQ(b.run.Stamp.Hour, "23");
  EXPECT_EQ(b.run.EntryPass, 0);
  EXPECT_EQ(b.files.files.count("CLTR.DAT"), 0u);  // nothing saved on E
}

TEST(SampleCycle, ApertureMismatchReturnsToTheVerificationPass) {
  LoopBench b("MSII_30.DAT");  // measured with the 30 micron tube
  b.keys.Type(kFirstPass);     // the description says 200
  b.keys.Type(kVerify);
  b.keys.Type("\r");
  // Back to the description: every field kept, the tube must be typed.
  b.keys.Type("\r\r\r\r\r\r\r30\r");
  b.keys.Type("\r");  // straight to the confirmation, then the data again
  b.keys.Type("E\r");
  EXPECT_FALSE(b.Run());  // stops at the next sample's operator question

  const console::Screen* error = FirstShownWith(b.display.shown, "Tube Diameter [ 0 ]");
  ASSERT_NE(error, nullptr);
  const std::string text = TextOf(*error);
  const auto box = text.find("#   Entered. Please correct and send data again.");
  const auto op = text.find("Operator Name: [bench tech]", box);
  EXPECT_NE(box, std::string::npos) << text;
  EXPECT_NE(op, std::string::npos) << text;
  EXPECT_EQ(text.find("PLEASE VERIFY THE DATA", box), std::string::npos);  // not cleared
  // ENTER at 0 asked again without a word, then 30 was taken.
  EXPECT_NE(FirstShownWith(b.display.shown, "Tube Diameter [ 0 ]\n\nTube Diameter [ 0 ] 30"),
            nullptr);
  EXPECT_NE(FirstShownWith(b.display.shown, "S - Save the data"), nullptr);
  EXPECT_EQ(b.clock.readings, 2u);  // the first sample's and the next one's
  EXPECT_EQ(b.run.Sample.TubeDia, 30.0f);
  EXPECT_EQ(b.run.Sample.TaLastChan, 16.0f);
  EXPECT_EQ(b.run.Sample.SampleId, "PLEASE ENTER");
  EXPECT_EQ(b.run.Sample.LabLetters + b.run.Sample.LabDigits, "PLEASE ENTER");
  EXPECT_EQ(b.display.bells, 1);  // the mismatch's beep only
}

TEST(SampleCycle, QuitAtTheOperatorEndsOrdinarily) {
  LoopBench b("MSII.DAT");
  b.keys.Type("q\r");
  std::optional<state::ProgramEnd> end = b.Run();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->ExitStatus(), 0);
  EXPECT_EQ(end->Report(), "");
  EXPECT_EQ(RowsOf(b.con.Model(), 1, 4), "\nEnter 'Q' to Quit\n\nOperator Name: [] q");
  EXPECT_EQ(b.clock.readings, 1u);  // taken before the first question
}

TEST(SampleCycle, NoCaptureFileEndsAfterTheMessage) {
  LoopBench b("MSII.DAT");
  b.files.files.erase("MSII.DAT");
  b.keys.Type(kFirstPass);
  b.keys.Type(kVerify);
  b.keys.Type("\r");
  std::optional<state::ProgramEnd> end = b.Run();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->ExitStatus(), 0);
  const std::string text = TextOf(b.con.Model());
  EXPECT_NE(text.find("No raw data file MSII.DAT was found. Create the file or select"),
            std::string::npos)
      << text;
}

}  // namespace
