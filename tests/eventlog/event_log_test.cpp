// The event log on the in-memory files: the lines it writes, the chain that
// links them, and what a failure to write costs.
#include "eventlog/event_log.h"

#include <gtest/gtest.h>

#include <string>

#include "eventlog/chain.h"
#include "eventlog/events.h"
#include "support/memory_folder.h"
#include "trail/digest.h"

namespace {

using eventlog::Event;
using eventlog::EventLog;
using support::MemoryFolder;

// 25 characters long, so in a line of the log the event's name starts at index 26, after the
// space.
constexpr const char* kTime = "2025-03-07T14:05:09+01:00";
const std::string kZeros(trail::kZeroDigest);

// A log of its own for each test. `disk` has to stay declared before `log`: members are built in
// that order, and the log is given the folder when it is built.
struct Log {
  MemoryFolder disk;
  EventLog log{disk, ".", [] { return std::string(kTime); }};
  // A reference into the folder, so a test can damage the log in place. Before the first Append
  // the [] makes an empty file entry instead of failing.
  std::string& Text() { return disk.files["GRANULOG.LOG"]; }
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    std::string text = Text();
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
      out.push_back(text.substr(at, end - at));
    return out;
  }
};

const Event kQuit = eventlog::RunEnded(0, "quit");

TEST(EventLog, ChainsEachLineToTheOneBeforeIt) {
  Log l;
  EXPECT_EQ(l.log.Append(eventlog::PrinterFailed("lp: exit 1")), std::nullopt);
  EXPECT_EQ(l.log.Append(kQuit), std::nullopt);
  const std::vector<std::string> lines = l.Lines();
  ASSERT_EQ(lines.size(), 2u);
  const std::string t = kTime;
  EXPECT_EQ(lines[0], t + " printer-failed message=\"lp: exit 1\" seq=1 prev=" + kZeros);
  // The digest is that of the whole first line, its own seq= and prev= included but not its '\n',
  // which Lines() leaves out.
  EXPECT_EQ(lines[1], t + " run-end status=0 how=quit seq=2 prev=" + trail::Sha256Hex(lines[0]));
  // Made durable line by line; the folder once, when the log was created.
  const std::vector<std::string> want = {
      "append GRANULOG.LOG", "write GRANULOG.LOG", "sync GRANULOG.LOG", "syncdir .",
      "append GRANULOG.LOG", "write GRANULOG.LOG", "sync GRANULOG.LOG"};
  EXPECT_EQ(l.disk.Changes(), want);
}

TEST(EventLog, ALaterRunContinuesTheChain) {
  Log l;
  l.log.Append(kQuit);
  EventLog next_run(l.disk, ".", [] { return std::string(kTime); });
  next_run.Append(kQuit);
  EXPECT_NE(l.Lines().at(1).find(" seq=2 prev=" + trail::Sha256Hex(l.Lines().at(0))),
            std::string::npos);
  EXPECT_TRUE(eventlog::VerifyChain(l.Text()).Intact());
}

TEST(EventLog, WritesEachEventAsDocumented) {
  const trail::RecordSource com2 = trail::SerialSource("COM2", "/dev/ttyUSB0", "9600 8N1");
  const trail::RecordSource file = trail::FileSource("MSII.DAT");
  const std::string d = trail::Sha256Hex("record");
  state::RunOptions options;
  options.DataSource = 2;
  options.DiagListings = true;
  options.PrintedOutput = false;
  // A value with a space is written in quotes (line="9600 8N1"), one without stands bare
  // (file=MSII.DAT). Whole floats lose their decimals: 30.0f becomes 30. Texts in code page 437
  // become UTF-8 in the log.
  struct Case {
    Event event;
    std::string fields;
  } cases[] = {
      {eventlog::RunStarted(options, com2, "1.0.0"),
       "run-start port=COM2 device=/dev/ttyUSB0 line=\"9600 8N1\" diagnostics=yes printed=no "
       "version=1.0.0"},
      {eventlog::RunEnded(1, "File not found: MS_LABEL.DAT"),
       "run-end status=1 how=\"File not found: MS_LABEL.DAT\""},
      {eventlog::RecordReceived(file, d, 2871),
       "record-received file=MSII.DAT sha256=" + d + " bytes=2871"},
      {eventlog::RecordRefusedIllegalStart(com2),
       "record-refused port=COM2 device=/dev/ttyUSB0 reason=illegal-start"},
      {eventlog::RecordRefusedShort(com2, 212),
       "record-refused port=COM2 device=/dev/ttyUSB0 reason=short values=212"},
      {eventlog::RecordRefusedOutOfRange(file, 97),
       "record-refused file=MSII.DAT reason=out-of-range position=97"},
      {eventlog::RecordRefusedAperture(file, d, 30.0f, 200.0f),
       "record-refused file=MSII.DAT reason=aperture-mismatch tube=30 orifice=200 sha256=" + d},
      {eventlog::AnalysisAbandoned(d, "No particle volume in channels 1 to 256 (Total Volume 0)"),
       "analysis-abandoned sha256=" + d +
           " reason=\"No particle volume in channels 1 to 256 (Total Volume 0)\""},
      {eventlog::SampleSaved(12, "AB123", d), "sample-saved archive=12 lab=AB123 sha256=" + d},
      {eventlog::SampleDiscarded("\x82t\x82 1", d),  // code page 437 e-acute
       "sample-discarded lab=\"\xc3\xa9t\xc3\xa9 1\" sha256=" + d},
      {eventlog::PrinterFailed("LPT1: not ready"), "printer-failed message=\"LPT1: not ready\""},
      {eventlog::ArchiveWriteFailed("AB123", "CLTR.DAT: No space left on device"),
       "archive-write-failed lab=AB123 message=\"CLTR.DAT: No space left on device\""},
  };
  for (const Case& c : cases) {
    // A new log for each case, so that each line is the first: seq=1 and the zeros as prev=.
    Log l;
    ASSERT_EQ(l.log.Append(c.event), std::nullopt);
    EXPECT_EQ(l.Lines().at(0), std::string(kTime) + " " + c.fields + " seq=1 prev=" + kZeros);
  }
}

TEST(EventLog, AFailureIsReportedOnceAndTheGapIsLoggedWhenItWritesAgain) {
  Log l;
  l.log.Append(kQuit);
  // Three file operations of the next Append still succeed and the fourth fails. With keep_failing
  // set the two Appends after it fail too, until fail_at goes back to 0.
  l.disk.fail_at = l.disk.ops + 4;  // the write of the next line
  l.disk.keep_failing = true;
  EXPECT_EQ(l.log.Append(kQuit), "Event log GRANULOG.LOG not written: No space left on device");
  EXPECT_EQ(l.log.Append(kQuit), std::nullopt);
  EXPECT_EQ(l.log.Append(kQuit), std::nullopt);
  EXPECT_EQ(l.Lines().size(), 1u);
  l.disk.fail_at = 0;  // space again
  EXPECT_EQ(l.log.Append(eventlog::PrinterFailed("x")), std::nullopt);
  const std::vector<std::string> lines = l.Lines();
  // The old line, log-resumed with the three lost events, and the new event. Lost events used up
  // no numbers, so the chain goes on from seq=1 to 2 and 3 and stays intact.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].substr(26, 23), "log-resumed missed=3 se");
  EXPECT_EQ(lines[2].substr(26, 14), "printer-failed");
  EXPECT_TRUE(eventlog::VerifyChain(l.Text()).Intact());
  // A new failure after the log came back is reported again.
  l.disk.fail_at = l.disk.ops + 1;
  l.disk.keep_failing = false;
  l.disk.error = EACCES;
  EXPECT_EQ(l.log.Append(kQuit), "Event log GRANULOG.LOG not written: Permission denied");
}

TEST(EventLog, ALineCutOffByACrashIsEndedAndCounted) {
  Log l;
  l.log.Append(kQuit);
  l.log.Append(kQuit);
  std::string& text = l.Text();
  // Takes the '\n' and 29 of the 64 digits of prev=. Without a line end the next line would run on
  // from the piece, so Append has to end it first.
  text.resize(text.size() - 30);  // the second line lost its end
  l.log.Append(kQuit);
  const std::vector<std::string> lines = l.Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[2].find(" seq=3 prev=" + trail::Sha256Hex(lines[1])), std::string::npos);
  const eventlog::ChainReport report = eventlog::VerifyChain(l.Text());
  EXPECT_EQ(report.BrokenLine, 2);
}

}  // namespace
