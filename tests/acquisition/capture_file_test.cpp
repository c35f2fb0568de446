// The capture file MSII.DAT, read from a real folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "acquisition/acquire.h"
#include "acquisition_test_support.h"
#include "platform/platform.h"
#include "state/program_end.h"
#include "support/fakes.h"
#include "support/tmux_session.h"

namespace {

using acqtest::HoldsValues;
using acqtest::kCtrlZ;
using acqtest::kStx;
using acqtest::Record;
using acqtest::Values;

class CaptureFileTest : public ::testing::Test {
 protected:
  void Read() { acquisition::ReadCaptureFile(t.con, files, "MSII.DAT", MsRaw); }

  support::TempDir dir;
  platform::Files files{dir.Path()};
  support::TestConsole t;
  state::RawRecord MsRaw = acqtest::Filled(7.0f);
};

struct WholeCase {
  const char* name;
  std::string bytes;
};

TEST_F(CaptureFileTest, WholeRecordsAreReadSilentlyAndTheSameEachTime) {
  const std::string s(1, kStx);
  const std::vector<WholeCase> cases = {
      {"one value a line", Record()},
      {"semicolons", s + Values(1, 338, ";")},
      {"ends after the last digit", s + Values(1, 338, "\r\n", false)},
      {"a 339th value and junk after", Record() + "339.5\r\n" + kCtrlZ + "junk"},
      {"CTRL-Z right after the record", Record() + kCtrlZ},
  };
  for (const WholeCase& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("MSII.DAT", c.bytes);
    // Every sample of a file-source run reads the same record.
    for (int sample = 1; sample <= 3; ++sample) {
      MsRaw = acqtest::Filled(7.0f);
      Read();
      EXPECT_TRUE(HoldsValues(MsRaw, 1, 338)) << "sample " << sample;
      EXPECT_EQ(MsRaw[339], 0.0f);
    }
    EXPECT_EQ(t.Row(1), "");
    EXPECT_EQ(t.display.bells, 0);
  }
}

TEST_F(CaptureFileTest, AnythingButTheStartCharacterFirstIsRefused) {
  const std::vector<WholeCase> cases = {
      {"blank", " " + Record()},  {"CR", "\r" + Record()},
      {"LF", "\n" + Record()},    {"CTRL-Z", std::string(1, kCtrlZ) + Record()},
      {"digits", Values(1, 338)}, {"empty file", ""},
  };
  for (const WholeCase& c : cases) {
    SCOPED_TRACE(c.name);
    support::TestConsole con;
    MsRaw = acqtest::Filled(7.0f);
    dir.Write("MSII.DAT", c.bytes);
    acquisition::ReadCaptureFile(con.con, files, "MSII.DAT", MsRaw);
    EXPECT_EQ(con.Rows(1, 2), " ILLEGAL START CHARACTER - ABORTING\n");
    EXPECT_EQ(con.display.bells, 1);
    EXPECT_EQ(con.keys.NowMs(), 4000);  // the 4-second pause
    EXPECT_EQ(MsRaw[1], state::RawMissing);
    EXPECT_EQ(MsRaw[2], 7.0f);
    EXPECT_EQ(MsRaw[338], 7.0f);
  }
}

TEST_F(CaptureFileTest, AKeyEndsTheIllegalStartPauseAndStaysWaiting) {
  dir.Write("MSII.DAT", " ");
  t.keys.Type("x", 1500);
  Read();
  EXPECT_EQ(t.keys.NowMs(), 1500);
  EXPECT_EQ(t.keys.KeysLeft(), 1u);
}

struct ShortCase {
  const char* name;
  std::string bytes;
  int values;
};

TEST_F(CaptureFileTest, AShortFileIsUsedWithAWarningAndKeepsTheRest) {
  const std::string s(1, kStx);
  const std::vector<ShortCase> cases = {
      {"CTRL-Z after value 200", s + Values(1, 200) + kCtrlZ + Values(201, 338), 200},
      {"CTRL-Z in the middle of value 201", s + Values(1, 200) + "201" + kCtrlZ + ".5\r\n", 201},
      {"physical end after value 337", s + Values(1, 337, ";", false), 337},
      {"only the start character", s, 0},
      {"start character and CTRL-Z", s + kCtrlZ + Values(1, 338), 0},
  };
  for (const ShortCase& c : cases) {
    SCOPED_TRACE(c.name);
    support::TestConsole con;
    MsRaw = acqtest::Filled(7.0f);
    dir.Write("MSII.DAT", c.bytes);
    // The warning stays until a key is pressed, 2.5 s later; the key's line
    // end then scrolls it up by one.
    con.con.MoveCursor(10, 1);
    con.keys.Type("x", 2500);
    acquisition::ReadCaptureFile(con.con, files, "MSII.DAT", MsRaw);
    EXPECT_EQ(con.keys.NowMs(), 2500);
    EXPECT_EQ(con.keys.KeysLeft(), 0u);
    EXPECT_EQ(con.Row(9),
              " Warning: MSII.DAT holds only " + std::to_string(c.values) + " of 338 values.");
    EXPECT_EQ(con.Row(25), "Press any key to continue");
    EXPECT_EQ(con.display.bells, 0);
    // Value 201 cut by the CTRL-Z keeps its digits: 201.
    const int whole = c.values == 201 ? 200 : c.values;
    EXPECT_TRUE(HoldsValues(MsRaw, 1, whole));
    if (c.values == 201) {
      EXPECT_EQ(MsRaw[201], 201.0f);
    }
    for (int n = c.values + 1; n <= 338; ++n) ASSERT_EQ(MsRaw[n], 7.0f) << n;
  }
}

TEST_F(CaptureFileTest, NoFileGivesRawMissingWithoutAMessage) {
  Read();
  EXPECT_EQ(MsRaw[1], state::RawMissing);
  EXPECT_EQ(MsRaw[2], 7.0f);
  EXPECT_EQ(t.Row(1), "");
  EXPECT_EQ(t.display.bells, 0);
}

TEST_F(CaptureFileTest, AValueBeyondSinglePrecisionRefusesTheRecordNamingIt) {
  std::string bytes = std::string(1, kStx) + Values(1, 16) + "1E999\r\n" + Values(18, 338);
  dir.Write("MSII.DAT", bytes);
  EXPECT_EQ(acquisition::ReadCaptureFile(t.con, files, "MSII.DAT", MsRaw),
            "value 17 of the record is out of range");
  EXPECT_EQ(t.Row(1), "");  // the acquisition step reports it
  EXPECT_EQ(MsRaw[1], state::RawMissing);
}

TEST_F(CaptureFileTest, AFileThatCannotBeReadEndsTheRunWithTheReason) {
  // A folder of that name: no permission trick, which root would pass.
  ASSERT_EQ(mkdir(dir.File("MSII.DAT").c_str(), 0755), 0);
  try {
    Read();
    FAIL() << "no program end";
  } catch (const state::ProgramEnd& end) {
    EXPECT_EQ(end.ExitStatus(), 1);
    EXPECT_NE(end.Report().find("MSII.DAT"), std::string::npos) << end.Report();
    EXPECT_NE(end.Report().find("directory"), std::string::npos) << end.Report();
  }
  EXPECT_EQ(t.Row(1), "");
}

// A file that fails part way through (a device error).
class FailingFiles : public console::FileSystem {
 public:
  class Reader : public console::ByteReader {
   public:
    int Next() override {
      if (pos_ < bytes_.size()) return static_cast<unsigned char>(bytes_[pos_++]);
      throw std::system_error(EIO, std::generic_category(), "MSII.DAT");
    }
    std::string bytes_ = std::string(1, kStx) + Values(1, 50);
    std::size_t pos_ = 0;
  };
  std::unique_ptr<console::ByteReader> OpenForReading(std::string_view) override {
    return std::make_unique<Reader>();
  }
  std::unique_ptr<console::RecordFile> OpenRecordFile(std::string_view, std::size_t) override {
    return nullptr;
  }
};

TEST_F(CaptureFileTest, AReadErrorEndsTheRunWithTheReason) {
  FailingFiles failing;
  try {
    acquisition::ReadCaptureFile(t.con, failing, "MSII.DAT", MsRaw);
    FAIL() << "no program end";
  } catch (const state::ProgramEnd& end) {
    EXPECT_EQ(end.ExitStatus(), 1);
    EXPECT_EQ(end.Report(), "Input/output error: MSII.DAT");
  }
}

}  // namespace
