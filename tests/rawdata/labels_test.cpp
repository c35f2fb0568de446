#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "rawdata/header.h"
#include "state/program_end.h"
#include "state/run_state.h"
#include "support/tmux_session.h"

namespace {

using rawdata::ReadLabels;

// Lines "Label 1" .. "Label count", each ended by CR LF.
std::string Lines(int count, int from = 1) {
  std::string s;
  for (int k = from; k < from + count; ++k) s += "Label " + std::to_string(k) + "\r\n";
  return s;
}

class LabelFile : public ::testing::Test {
 protected:
  // Reads `bytes` as MS_LABEL.DAT from a real file.
  state::TextTable Read(const std::string& bytes) {
    dir_.Write("MS_LABEL.DAT", bytes);
    state::TextTable labels;
    labels.fill("old");
    ReadLabels(files_, labels);
    return labels;
  }
  // The report of the program end that reading `bytes` gives.
  std::string Failure(const std::string& bytes) {
    dir_.Write("MS_LABEL.DAT", bytes);
    state::TextTable labels;
    labels.fill("old");
    try {
      ReadLabels(files_, labels);
    } catch (const state::ProgramEnd& end) {
      EXPECT_EQ(end.ExitStatus(), 1);
      for (const std::string& l : labels) EXPECT_EQ(l, "old");  // nothing half read
      return end.Report();
    }
    return "no program end";
  }

  support::TempDir dir_;
  platform::Files files_{dir_.Path()};
};

TEST_F(LabelFile, FirstFortyEightLinesOfALongerFile) {
  const state::TextTable labels = Read(Lines(50));
  for (int k = 1; k <= 48; ++k) EXPECT_EQ(labels[k], "Label " + std::to_string(k));
  EXPECT_EQ(labels[0], "old");
  EXPECT_EQ(labels[49], "old");
  EXPECT_EQ(labels[50], "old");
}

TEST_F(LabelFile, LineRule) {
  struct Case {
    const char* name;
    std::string first;  // bytes giving label 1 (with its line end)
    std::string label1;
    std::string label2;  // what the next line gives
  };
  const Case cases[] = {
      {"an empty line", "\r\n", "", "Label 2"},
      {"blanks and commas are label characters", "  Kd, (um)  \r\n", "  Kd, (um)  ", "Label 2"},
      {"a LF alone stays in the label", "Orifice\nDiameter\r\n", "Orifice\nDiameter", "Label 2"},
      {"a CR after such a LF is a label character", "A\n\rB\r\n", "A\n\rB", "Label 2"},
      {"a CR without LF ends the line", "A\rB\r", "A", "B"},
      {"a second LF starts the next label", "A\r\n\n", "A", "\nLabel 2"},
      {"NUL bytes are dropped", std::string("Ti\0me\0\r\n", 8), "Time", "Label 2"},
      {"other control bytes are kept", "Bell\a\t\x1b\r\n", "Bell\a\t\x1b", "Label 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const state::TextTable labels = Read(c.first + Lines(48, 2));
    EXPECT_EQ(labels[1], c.label1);
    EXPECT_EQ(labels[2], c.label2);
  }
}

TEST_F(LabelFile, HowTheLastLineMayEnd) {
  struct Case {
    const char* name;
    std::string tail;  // after 47 ended lines
    std::string label48;
  };
  const Case cases[] = {
      {"no line end", "Spare", "Spare"},
      {"CR alone", "Spare\r", "Spare"},
      {"CTRL-Z, with more after it", "Spare\x1a\r\nmore\r\n", "Spare"},
      {"a NUL only", std::string(1, '\0'), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Read(Lines(47) + c.tail)[48], c.label48);
  }
}

TEST_F(LabelFile, ReadAfreshEachTime) {
  EXPECT_EQ(Read(Lines(48))[5], "Label 5");
  EXPECT_EQ(Read(Lines(48, 101))[5], "Label 105");
}

TEST_F(LabelFile, ShortFileEndsTheProgram) {
  const std::string past_end = "Input past end of file: MS_LABEL.DAT";
  EXPECT_EQ(Failure(Lines(47)), past_end);
  EXPECT_EQ(Failure(Lines(47) + "\x1a"), past_end);
  EXPECT_EQ(Failure(Lines(46) + "Label 47\x1aLabel 48\r\n"), past_end);
  EXPECT_EQ(Failure(""), past_end);
}

TEST_F(LabelFile, MissingFileEndsTheProgram) {
  state::TextTable labels{};
  try {
    ReadLabels(files_, labels);
    FAIL() << "no program end";
  } catch (const state::ProgramEnd& end) {
    EXPECT_EQ(end.ExitStatus(), 1);
    EXPECT_EQ(end.Report(), "File not found: MS_LABEL.DAT");
  }
}

}  // namespace
