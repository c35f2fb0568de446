// Capture files through the pipeline without the dialogue: the record read
// from the bytes, the outcome for the tube given, and why a file fails.
#include "batch/capture_analysis.h"

#include <gtest/gtest.h>

#include <string>

#include "demo_records.h"

namespace {

std::string Stx() { return std::string(1, '\x02'); }

TEST(ReadCapture, RecordsAndTheirFaults) {
  struct Case {
    const char* name;
    std::string bytes;
    int values;
    std::string problem;
  };
  const Case cases[] = {
      {"empty file", "", 0, "illegal start character (the file does not begin with STX, code 2)"},
      {"no start character", "11;24;98\r\n", 0,
       "illegal start character (the file does not begin with STX, code 2)"},
      {"start character alone", Stx(), 0, "no values after the start character"},
      {"CTRL-Z right after the start", Stx() + "\x1a" + "5;6", 0,
       "no values after the start character"},
      {"a value beyond single precision", Stx() + "1;2;3;4;1E999;6\r\n", 6,
       "value 5 of the record is out of range"},
      {"a short record", Stx() + "1;2;3\r\n\x1a" + "99", 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const batch::CaptureRecord r = batch::ReadCapture(c.bytes);
    EXPECT_EQ(r.Values, c.values);
    EXPECT_EQ(r.Problem, c.problem);
  }
  // Positions a short record does not reach are 0, never another file's.
  const batch::CaptureRecord r = batch::ReadCapture(Stx() + "1;2;3");
  EXPECT_EQ(r.MsRaw[3], 3.0f);
  EXPECT_EQ(r.MsRaw[4], 0.0f);
  EXPECT_EQ(r.MsRaw[338], 0.0f);
}

TEST(AnalyseCapture, TheTubeMustMatchTheReportedOrifice) {
  const state::TextTable labels{};
  const std::string capture = demo::Capture(demo::Tube200());
  const batch::FileResult right =
      batch::AnalyseCapture("a.dat", capture, *state::FindTube(200), labels);
  EXPECT_TRUE(right.Analysed()) << right.Failure;
  EXPECT_EQ(right.Warning, "");
  EXPECT_EQ(right.Sample.MsHdr[17], " 256");

  const batch::FileResult wrong =
      batch::AnalyseCapture("a.dat", capture, *state::FindTube(30), labels);
  EXPECT_FALSE(wrong.Analysed());
  EXPECT_EQ(wrong.Failure,
            "Orifice diameter reported by Multisizer (200) does not match diameter entered (30)");
}

TEST(AnalyseCapture, FailuresAndWarningsSayWhy) {
  const state::TextTable labels{};
  const state::Tube& tube = *state::FindTube(200);
  std::vector<std::string> values = demo::Record(demo::Tube200());

  auto capture = [](const std::vector<std::string>& v, std::size_t count) {
    std::string s = Stx();
    for (std::size_t i = 0; i < count; ++i) s += v[i] + "\r\n";
    return s;
  };
  // No channel count set: flags 42 to 44 (values 42..44) all 0.
  std::vector<std::string> no_channels = values;
  no_channels[43] = "0";
  const batch::FileResult a = batch::AnalyseCapture("a", capture(no_channels, 338), tube, labels);
  EXPECT_EQ(a.Failure,
            "Header gives no number of channels (Num. Chan. Not Set) - sample abandoned.");

  // Counts cut off after channel position 19: used as they stand, with a warning.
  const batch::FileResult b = batch::AnalyseCapture("b", capture(values, 98), tube, labels);
  EXPECT_EQ(b.Warning, "only 98 of 338 values; the rest read as 0");
  EXPECT_TRUE(b.Analysed()) << b.Failure;
  EXPECT_EQ(b.Sample.Sizes.TaResPop[14], 0.0f);  // 50.8 to 64 microns: beyond channel 19

  // The header ends before the counts: no volume at all.
  const batch::FileResult d = batch::AnalyseCapture("d", capture(values, 78), tube, labels);
  EXPECT_EQ(d.Failure,
            "No particle volume in channels 1 to 256 (Total Volume 0) - sample abandoned.");

  const batch::FileResult c = batch::AnalyseCapture("c", "no record", tube, labels);
  EXPECT_EQ(c.Failure, "illegal start character (the file does not begin with STX, code 2)");
}

}  // namespace
