// The check of the chain against each kind of change to a log: the first
// broken line is named, with what is wrong.
#include "eventlog/chain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eventlog/event_log.h"
#include "eventlog/events.h"
#include "support/memory_folder.h"
#include "trail/digest.h"

namespace {

// Five lines written by the log itself.
std::vector<std::string> FiveLines() {
  // The clock is fixed, so the lines come out the same in each run and the cases below can name
  // the exact text they change, such as "14:05".
  support::MemoryFolder disk;
  eventlog::EventLog log(disk, ".", [] { return std::string("2025-03-07T14:05:09+01:00"); });
  const std::string d = trail::Sha256Hex("record");
  state::RunOptions options;
  log.Append(eventlog::RunStarted(options, trail::FileSource("MSII.DAT"), "1.0.0"));
  log.Append(eventlog::RecordReceived(trail::FileSource("MSII.DAT"), d, 2871));
  log.Append(eventlog::SampleSaved(1, "AB123", d));
  log.Append(eventlog::SampleDiscarded("AB124", d));
  log.Append(eventlog::RunEnded(0, "quit"));
  std::vector<std::string> lines;
  const std::string& text = disk.files.at("GRANULOG.LOG");
  // Splits "a\nb\n" into "a" and "b", without the '\n': the digests in the chain are taken over
  // the line alone. Text after the last '\n' would be dropped.
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(text.substr(at, end - at));
  return lines;
}

// Gives each line its '\n' back, the last one too, so that Join(FiveLines()) is the log as it was
// written. Without the last one the check would report a line cut off.
std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// Changes the first match only. `from` has to occur: otherwise find gives npos and replace throws
// std::out_of_range, so a case whose text is no longer in the log fails instead of checking an
// unchanged one.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  return text.replace(text.find(from), from.size(), to);
}

TEST(VerifyChain, AWholeLogIsIntact) {
  const eventlog::ChainReport report = eventlog::VerifyChain(Join(FiveLines()));
  EXPECT_TRUE(report.Intact()) << report.What;
  EXPECT_EQ(report.Lines, 5);
  EXPECT_TRUE(eventlog::VerifyChain("").Intact());
}

TEST(VerifyChain, NamesTheFirstBrokenLine) {
  const std::vector<std::string> l = FiveLines();
  const std::string seq6 = " seq=6 prev=";
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string tail;  // bytes after the lines
    long broken;
    std::string what;
  } cases[] = {
      {"a value edited",
       {l[0], l[1], Replace(l[2], "AB123", "AB128"), l[3], l[4]},
       "",
       4,
       "prev= is not the digest of line 3: line 3 was changed, or this line was"},
      {"the time edited",
       {l[0], Replace(l[1], "14:05", "13:05"), l[2], l[3], l[4]},
       "",
       3,
       "prev= is not the digest of line 2: line 2 was changed, or this line was"},
      {"a line removed",
       {l[0], l[1], l[3], l[4]},
       "",
       3,
       "numbered 4: 1 line is missing before it (removed)"},
      {"two lines removed",
       {l[0], l[3], l[4]},
       "",
       2,
       "numbered 4: 2 lines are missing before it (removed)"},
      {"the first line removed",
       {l[1], l[2], l[3], l[4]},
       "",
       1,
       "numbered 2: 1 line is missing before it (removed)"},
      {"a line moved down",
       {l[0], l[2], l[3], l[1], l[4]},
       "",
       2,
       "numbered 3: line 2 of the chain is at line 4 (lines were moved)"},
      {"a line moved up",
       {l[0], l[3], l[1], l[2], l[4]},
       "",
       2,
       "numbered 4: line 2 of the chain is at line 3 (lines were moved)"},
      {"the last two swapped",
       {l[0], l[1], l[2], l[4], l[3]},
       "",
       4,
       "numbered 5: line 4 of the chain is at line 5 (lines were moved)"},
      {"a line copied to the end",
       {l[0], l[1], l[2], l[3], l[4], l[1]},
       "",
       6,
       "numbered 2: it belongs at line 2 (moved or copied here)"},
      {"a line added without the right digest",
       {l[0], l[1], l[2], l[3], l[4],
        "2025-03-07T15:00:00+01:00 sample-saved archive=2 lab=ZZ1 seq=6 prev=" +
            trail::Sha256Hex(l[3])},
       "",
       6,
       "prev= is not the digest of line 5: line 5 was changed, or this line was"},
      {"a line added without a chain",
       {l[0], l[1], l[2], l[3], l[4], "2025-03-07T15:00:00+01:00 sample-saved archive=2"},
       "",
       6,
       "not a log line: it does not end in seq=<n> prev=<digest>"},
      {"text that is not a log line",
       {l[0], l[1], "hello", l[3], l[4]},
       "",
       3,
       "not a log line: no time at the start of the line"},
      {"the chain's start changed",
       {Replace(l[0], "prev=0000", "prev=1000"), l[1], l[2], l[3], l[4]},
       "",
       1,
       "prev= is not zeros: the first line does not begin the chain"},
      {"the last line cut off",
       {l[0], l[1], l[2], l[3]},
       l[4].substr(0, 40),
       5,
       "no line end: the line was cut off while it was written"},
      {"line ends turned into CR LF",
       {l[0] + "\r", l[1] + "\r"},
       "",
       1,
       "not a log line: a value that needs quotes in field prev"},
  };
  for (const Case& c : cases) {
    const eventlog::ChainReport report = eventlog::VerifyChain(Join(c.lines) + c.tail);
    EXPECT_EQ(report.BrokenLine, c.broken) << c.name;
    EXPECT_EQ(report.What, c.what) << c.name;
  }
}

// A log as the writer leaves it after crashes: each cut a line short, and
// the next run chained past the piece. `crashes` lists after how many
// events each crash came; every event is a discarded sample of its own.
std::string LogWithCrashes(int events, const std::vector<int>& crashes) {
  support::MemoryFolder disk;
  eventlog::EventLog log(disk, ".", [] { return std::string("2025-03-07T14:05:09+01:00"); });
  for (int n = 1; n <= events; ++n) {
    log.Append(eventlog::SampleDiscarded("AB" + std::to_string(n), trail::Sha256Hex("record")));
    // Takes off the '\n' and 59 of the 64 digits of prev=, which leaves 5. These can still be
    // compared with the line before, as the "(cut off)" case below expects. The next Append goes
    // on after the piece, which keeps its number in the chain.
    for (int at : crashes)
      if (at == n) disk.files.at("GRANULOG.LOG").resize(disk.files.at("GRANULOG.LOG").size() - 60);
  }
  return disk.files.at("GRANULOG.LOG");
}

TEST(VerifyChain, GoesOnPastALineCutOffByACrashAndStillFindsALaterChange) {
  const std::string cut(eventlog::kChainedPast);
  const std::string changed5 =
      "prev= is not the digest of line 5: line 5 was changed, or this line was";
  struct Case {
    const char* name;
    std::string text;
    // In the order of the lines. A piece left by a crash does not stop the check, so another break
    // can follow it; after a break of another kind nothing more is reported.
    std::vector<eventlog::ChainBreak> breaks;
    bool only_cut_off;
  } cases[] = {
      {"one crash", LogWithCrashes(6, {3}), {{3, cut}}, true},
      {"two crashes", LogWithCrashes(6, {2, 4}), {{2, cut}, {4, cut}}, true},
      {"one crash, then a line edited",
       Replace(LogWithCrashes(6, {3}), "lab=AB5", "lab=AB9"),
       {{3, cut}, {6, changed5}},
       false},
      {"one crash, then a line removed",
       [] {
         std::string t = LogWithCrashes(6, {3});
         const std::size_t fifth = t.find("lab=AB5");
         const std::size_t from = t.rfind('\n', fifth) + 1;
         return t.erase(from, t.find('\n', fifth) + 1 - from);
       }(),
       {{3, cut}, {5, "numbered 6: 1 line is missing before it (removed)"}},
       false},
      {"one crash, then the line before the cut-off one edited",
       Replace(LogWithCrashes(6, {3}), "lab=AB2", "lab=AB7"),
       {{3, "prev= (cut off) is not the digest of line 2: line 2 was changed, or this line was"}},
       false},
      {"one crash, then the first line removed",
       LogWithCrashes(6, {3}).substr(LogWithCrashes(6, {3}).find('\n') + 1),
       {{1, "numbered 2: 1 line is missing before it (removed)"}},
       false},
      {"the cut-off line itself changed",
       Replace(LogWithCrashes(6, {3}), "lab=AB3", "lab=AB8"),
       {{3, "not a log line: it does not end in seq=<n> prev=<digest>"}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const eventlog::ChainReport report = eventlog::VerifyChain(c.text);
    ASSERT_EQ(report.Breaks.size(), c.breaks.size()) << c.text;
    for (std::size_t k = 0; k < c.breaks.size(); ++k) {
      EXPECT_EQ(report.Breaks[k].Line, c.breaks[k].Line) << k;
      EXPECT_EQ(report.Breaks[k].What, c.breaks[k].What) << k;
    }
    // A log that merely suffered a crash is not intact either; OnlyCutOff() is what tells it from
    // a changed one.
    EXPECT_FALSE(report.Intact());
    EXPECT_EQ(report.OnlyCutOff(), c.only_cut_off);
    EXPECT_EQ(report.BrokenLine, c.breaks[0].Line);
    EXPECT_EQ(report.What, c.breaks[0].What);
    EXPECT_EQ(report.Lines, c.only_cut_off ? 6 : c.breaks.back().Line);
  }
}

TEST(VerifyLogFile, AMissingLogIsAnError) {
  support::MemoryFolder disk;
  try {
    eventlog::VerifyLogFile(disk, "/lab");
    FAIL();
  } catch (const std::system_error& e) {
    EXPECT_STREQ(e.what(), "/lab/GRANULOG.LOG: No such file or directory");
  }
}

}  // namespace
