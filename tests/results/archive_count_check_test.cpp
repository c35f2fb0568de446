// A save never writes over archived samples: a count that is not a number
// or does not agree with the files refuses the save before anything is
// written; and a failed save puts back each file it can.
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "archive/writer.h"
#include "fixture.h"
#include "platform/platform.h"
#include "support/tmux_session.h"

namespace {

using archive::SaveOutcome;

archive::SaveResult Save(console::FileSystem& files) {
  const state::RunState run = results_test::MakeRun(200);
  return archive::ArchiveSample(files, run.Sample, run.Stamp, run.TaResTable);
}

const std::string kEntries = "XY1  O200XY2  O 30XY3  O200";
const std::string kRecords = std::string(254, 'a') + std::string(254, 'b') + std::string(254, 'c');
const std::string kKept(4, '\0');

struct Damaged {
  const char* name;
  std::optional<std::string> index, records;
  const char* says;
};

// The folder of a case and the outcome of a save into it.
archive::SaveResult SaveInto(const support::TempDir& dir, const Damaged& c) {
  if (c.index) dir.Write("CLTR.NDX", *c.index);
  if (c.records) dir.Write("CLTR.DAT", *c.records);
  platform::Files files(dir.Path());
  return Save(files);
}

TEST(SaveCountCheck, DamagedCountsRefuseTheSaveAndTouchNothing) {
  const Damaged cases[] = {
      {"count not a number", "ABCDE" + kKept + kEntries, kRecords,
       "The sample count in CLTR.NDX reads 'ABCDE', which is not a count."},
      {"count blank", "     " + kKept + kEntries, kRecords,
       "The sample count in CLTR.NDX reads '     ', which is not a count."},
      {"count -0", "-0   " + kKept + kEntries, kRecords,
       "The sample count in CLTR.NDX reads '-0   ', which is not a count."},
      {"index missing", std::nullopt, kRecords,
       "CLTR.DAT holds 3 records but CLTR.NDX is missing."},
      {"index empty", "", kRecords, "CLTR.DAT holds 3 records but CLTR.NDX is empty."},
      {"count smaller", " 1   " + kKept + kEntries, kRecords,
       "CLTR.NDX counts 1 sample but CLTR.DAT holds 3 records."},
      {"count larger", " 7   " + kKept + kEntries, kRecords,
       "CLTR.NDX counts 7 samples but CLTR.DAT holds 3 records."},
      {"odd lengths", " 3   " + kKept + kEntries + "AB", kRecords.substr(0, 700),
       "CLTR.NDX counts 3 samples but CLTR.DAT holds 2 records and 192 bytes."},
      {"records missing", " 3   " + kKept + kEntries, std::nullopt,
       "CLTR.NDX counts 3 samples but CLTR.DAT is missing."},
  };
  for (const Damaged& c : cases) {
    SCOPED_TRACE(c.name);
    support::TempDir dir;
    const archive::SaveResult r = SaveInto(dir, c);
    EXPECT_EQ(r.Outcome, SaveOutcome::Refused);
    EXPECT_TRUE(
        r.Message.starts_with("The archive does not agree with its count - nothing saved.\n"))
        << r.Message;
    EXPECT_NE(r.Message.find(std::string("\n") + c.says + "\n"), std::string::npos) << r.Message;
    EXPECT_TRUE(r.Message.ends_with(
        "\nKeep a copy of CLTR.NDX and CLTR.DAT, then run granulog verify in this folder."))
        << r.Message;
    EXPECT_EQ(dir.Read("CLTR.NDX"), c.index);  // a missing file stays missing
    EXPECT_EQ(dir.Read("CLTR.DAT"), c.records);
  }
}

TEST(SaveCountCheck, FilesThatAreDevicesAreNeverWritten) {
  support::TempDir dir;
  ASSERT_EQ(symlink("/dev/null", dir.File("CLTR.NDX").c_str()), 0);
  ASSERT_EQ(symlink("/dev/zero", dir.File("CLTR.DAT").c_str()), 0);
  platform::Files files(dir.Path());
  const archive::SaveResult r = Save(files);
  EXPECT_EQ(r.Outcome, SaveOutcome::Failed);
  EXPECT_NE(r.Message.find("CLTR.NDX: not a regular file"), std::string::npos) << r.Message;
  EXPECT_NE(r.Message.find("The archive is unchanged."), std::string::npos) << r.Message;
}

// What an interrupted save leaves beyond the count (one entry and one
// record, whole or torn) is no disagreement: the next save writes over it.
TEST(SaveCountCheck, TheTailOfAnInterruptedSaveIsAccepted) {
  const Damaged tails[] = {
      {"entry and record", " 2   " + kKept + kEntries, kRecords, ""},
      {"torn entry, torn record", " 2   " + kKept + kEntries.substr(0, 22), kRecords.substr(0, 600),
       ""},
      {"first save: record only", "", kRecords.substr(0, 254), ""},
      {"first save: entry, no header", std::string(9, '\0') + "XY1  O200", kRecords.substr(0, 254),
       ""},
      {"new folder", std::nullopt, std::nullopt, ""},
  };
  for (const Damaged& c : tails) {
    SCOPED_TRACE(c.name);
    support::TempDir dir;
    const archive::SaveResult r = SaveInto(dir, c);
    EXPECT_EQ(r.Outcome, SaveOutcome::Saved) << r.Message;
  }
}

// The index cannot be put back (its sync keeps failing): the record file
// still gets its earlier bytes back, and the message names the index.
TEST(SaveRollback, EachFileIsPutBackOnItsOwn) {
  support::TempDir dir;
  const std::string ndx = " 2   " + kKept + kEntries.substr(0, 18);
  const std::string dat = kRecords.substr(0, 508) + std::string(100, 'x');  // a torn record
  dir.Write("CLTR.NDX", ndx);
  dir.Write("CLTR.DAT", dat);
  const auto is_index = [](int fd) {
    char path[PATH_MAX] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = readlink(link.c_str(), path, sizeof path - 1);
    return n > 0 && std::string(path, static_cast<std::size_t>(n)).ends_with("CLTR.NDX");
  };
  platform::FileCalls calls;
  calls.Fdatasync = [&](int fd) {
    if (!is_index(fd)) return ::fdatasync(fd);
    errno = EIO;
    return -1;
  };
  platform::Files files(dir.Path(), calls);
  const archive::SaveResult r = Save(files);
  EXPECT_EQ(r.Outcome, SaveOutcome::Failed);
  EXPECT_EQ(dir.Read("CLTR.DAT"), dat);
  EXPECT_EQ(r.Message.find("The archive is unchanged."), std::string::npos) << r.Message;
  EXPECT_NE(r.Message.find("The archive could not be put back: " + dir.File("CLTR.NDX") +
                           ": Input/output error"),
            std::string::npos)
      << r.Message;
  EXPECT_EQ(r.Message.find("could not be put back: " + dir.File("CLTR.DAT")), std::string::npos);
}

}  // namespace
