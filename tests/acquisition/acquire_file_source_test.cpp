// The acquisition step with the capture file as the source.
#include <gtest/gtest.h>

#include <string>

#include "acquisition/acquire.h"
#include "acquisition_test_support.h"
#include "platform/platform.h"
#include "state/program_end.h"
#include "support/fakes.h"
#include "support/tmux_session.h"

namespace {

using acqtest::kStx;

class FileSourceTest : public ::testing::Test {
 protected:
  FileSourceTest() {
    run.Options.DataSource = 3;
    run.EntryPass = 1;
  }
  void Acquire() {
    acquisition::AcquireRecord(t.con, ports, files, run, [this] {
      ++headers;
      t.con.Out().Line("REPORT HEADER");
    });
  }
  // Runs the step, which must end the program; returns its exit status.
  int AcquireUntilEnd() {
    try {
      Acquire();
    } catch (const state::ProgramEnd& end) {
      return end.ExitStatus();
    }
    ADD_FAILURE() << "the program did not end";
    return -1;
  }

  support::TempDir dir;
  platform::Files files{dir.Path()};
  acqtest::FakeSerialPorts ports{{}};
  support::TestConsole t;
  state::RunState run;
  int headers = 0;
};

TEST_F(FileSourceTest, NoFileShowsTheMessageAndEndsTheRun) {
  EXPECT_EQ(AcquireUntilEnd(), 0);
  EXPECT_EQ(t.Rows(1, 7),
            "REPORT HEADER\n"
            "   Reading Raw Data  - Please Wait\n"
            "\n"
            "No raw data file MSII.DAT was found. Create the file or select\n"
            "a COM port for real time data logging.\n"
            "\n");
  EXPECT_EQ(t.display.bells, 1);
  EXPECT_EQ(headers, 1);
  EXPECT_EQ(run.EntryPass, 0);
  EXPECT_TRUE(ports.opened.empty());
}

TEST_F(FileSourceTest, AnIllegalStartEndsTheRunTheSameWay) {
  dir.Write("MSII.DAT", "\r" + acqtest::Record());
  EXPECT_EQ(AcquireUntilEnd(), 0);
  EXPECT_EQ(t.Rows(1, 8),
            "REPORT HEADER\n"
            "   Reading Raw Data  - Please Wait\n"
            " ILLEGAL START CHARACTER - ABORTING\n"
            "\n"
            "No raw data file MSII.DAT was found. Create the file or select\n"
            "a COM port for real time data logging.\n"
            "\n");
  EXPECT_EQ(t.display.bells, 2);
  EXPECT_EQ(t.keys.NowMs(), 4000);
}

TEST_F(FileSourceTest, ARefusedRecordEndsTheRunSayingWhy) {
  struct Case {
    std::string value100;
    std::string reason;
  };
  const Case cases[] = {
      {"-1E999", "value 100 of the record is out of range"},
      {"-645.6", "value 100 of the record is a negative particle count"},
      {std::string(65, '9'), "value 100 of the record is longer than 64 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    support::TestConsole con;
    dir.Write("MSII.DAT", std::string(1, kStx) + acqtest::Values(1, 99) + c.value100 + ";" +
                              acqtest::Values(101, 338));
    try {
      acquisition::AcquireRecord(con.con, ports, files, run, [] {});
      ADD_FAILURE() << "the program did not end";
    } catch (const state::ProgramEnd& end) {
      EXPECT_EQ(end.ExitStatus(), 0);
    }
    EXPECT_EQ(con.Rows(1, 6),
              "   Reading Raw Data  - Please Wait\n\nMSII.DAT cannot be used: " + c.reason +
                  ".\nCorrect the file or select a COM port for real time data "
                  "logging.\n\n");
    EXPECT_EQ(con.display.bells, 1);
    EXPECT_EQ(run.MsRaw[1], state::RawMissing);
  }
}

TEST_F(FileSourceTest, EachSampleGetsTheSameRecordAndOneHeader) {
  dir.Write("MSII.DAT", acqtest::Record());
  for (int sample = 1; sample <= 3; ++sample) {
    run.MsRaw = acqtest::Filled(7.0f);
    run.EntryPass = 1;
    Acquire();
    EXPECT_TRUE(acqtest::HoldsValues(run.MsRaw, 1, 338));
    EXPECT_EQ(run.EntryPass, 0);
    EXPECT_EQ(headers, sample);
  }
  EXPECT_EQ(t.Rows(1, 7),
            "REPORT HEADER\n"
            "   Reading Raw Data  - Please Wait\n"
            "REPORT HEADER\n"
            "   Reading Raw Data  - Please Wait\n"
            "REPORT HEADER\n"
            "   Reading Raw Data  - Please Wait\n");
  EXPECT_EQ(t.display.bells, 0);
}

}  // namespace
