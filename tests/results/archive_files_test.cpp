// The archive on real files: byte-exact CLTR.NDX and CLTR.DAT.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "archive/count_check.h"
#include "archive/writer.h"
#include "fixture.h"
#include "platform/platform.h"
#include "results/results.h"
#include "support/fakes.h"
#include "support/tmux_session.h"

namespace {

using results_test::MakeRun;

// Saves samples to real files in a temporary folder and compares the index and the record file
// byte for byte with what they must hold. The index is built of 9-byte units: a header, with the
// count in five characters and four more bytes, then one entry per sample; the record file has 254
// bytes per sample. Some tests go through the typed keys of the results dialogue, others call the
// save directly. The failure tests block or break a file operation, check that the old contents
// stand, and in two of them save again once the fault is gone.
const std::string kZeros4(4, '\0');

// The 200 micron sample of the fixture as the archive must hold it.
const std::string kRecord200 =
    std::string(
        "      AB123200CORE 12 / 35CM  SHELF MUD       CR-2001-07      SEDIMENT GROUP  "
        "BENCH OPERATOR   307200114:05:09") +
    " 4   1.25" + " 5.042.5 " + " 6.354.75" + " 8   8   " + "10.0812.3" + " 12.715.5" +
    " 16  18.2" + " 20.214  " + " 25.410.5" + " 32  7.25" + " 40.33.5 " + " 50.82.15" +
    " 0   0   " + " 0   0   " + " 0   0   " + " 0   0   ";

// A sample shown and saved through the dialogue, as the run does it.
void ShowAndSave(state::RunState& run, console::FileSystem& files, const std::string& keys) {
  support::TestConsole t;
  results::ShowResults(t.con, run);
  // The keys are typed ahead, because ResultsChoice reads its answers during the call that
  // follows.
  t.keys.Type(keys);
  results::ResultsChoice(t.con, files, run);
}

// Enter alone saves, with no S before it.
TEST(ArchiveFiles, FirstSaveCreatesBothFiles) {
  support::TempDir dir;
  platform::Files files(dir.Path());
  state::RunState run = MakeRun(200);
  ShowAndSave(run, files, "\r");

  // Checks the expected text itself: 110 characters of sample data and 16 table rows of 9 make
  // 254.
  ASSERT_EQ(kRecord200.size(), 254u);
  EXPECT_EQ(dir.Read("CLTR.NDX"), " 1   " + kZeros4 + "AB123O200");
  EXPECT_EQ(dir.Read("CLTR.DAT"), kRecord200);
}

// Twelve saves take the count from one digit to two, where the padding of the header, the entry
// and the month changes.
TEST(ArchiveFiles, NthSaveAppendsAtTheCount) {
  support::TempDir dir;
  platform::Files files(dir.Path());
  state::RunState run = MakeRun(30);
  support::TestConsole t;
  results::ShowResults(t.con, run);
  std::string entries;
  for (int n = 1; n <= 12; ++n) {
    SCOPED_TRACE(n);
    run.Sample.LabDigits = std::to_string(n);
    run.Stamp.Month = static_cast<float>(n);
    ASSERT_EQ(archive::ArchiveSample(files, run.Sample, run.Stamp, run.TaResTable).Outcome,
              archive::SaveOutcome::Saved);
    const std::string ndx = *dir.Read("CLTR.NDX");
    const std::string dat = *dir.Read("CLTR.DAT");
    // The header takes one unit too: after 12 saves the index has 9 * 13 = 117 bytes and the
    // record file 254 * 12 = 3048.
    ASSERT_EQ(ndx.size(), 9u * (n + 1));
    ASSERT_EQ(dat.size(), 254u * n);
    EXPECT_EQ(archive::CountValue(ndx), n);
    // The count has a leading space and is padded to five characters, so 12 is stored as " 12  ".
    EXPECT_EQ(ndx.substr(0, 9), archive::FitText(std::to_string(n).insert(0, " "), 5) + kZeros4);
    entries += archive::FitText("AB" + std::to_string(n), 5) + "O 30";
    EXPECT_EQ(ndx.substr(9), entries);
    const std::string month = n < 10 ? " " + std::to_string(n) : std::to_string(n);
    // The date starts at byte 94 of a record, with the month in two characters. For n = 12 that is
    // byte 254 * 11 + 94 = 2888, reading "12072001"; for n = 1 the text is " 1072001".
    EXPECT_EQ(dat.substr(254u * (n - 1) + 94, 8), month + "072001");
  }
}

TEST(ArchiveFiles, KeepsTheHeadersFourBytesAndEarlierRecords) {
  support::TempDir dir;
  const std::string old_ndx = std::string(" 2   WXYZ") + "XY1  O200" + "XY2  O 30";
  const std::string old_dat = std::string(254, 'a') + std::string(254, 'b');
  dir.Write("CLTR.NDX", old_ndx);
  dir.Write("CLTR.DAT", old_dat);
  platform::Files files(dir.Path());
  state::RunState run = MakeRun(200);
  ShowAndSave(run, files, "S\r");
  // Only the five count characters of the header change, from 2 to 3; the new entry follows the
  // two old ones.
  EXPECT_EQ(dir.Read("CLTR.NDX"), " 3   WXYZ" + old_ndx.substr(9) + "AB123O200");
  EXPECT_EQ(dir.Read("CLTR.DAT"), old_dat + kRecord200);
}

// What an interrupted save left past what the count covers (an entry and
// part of a record) is overwritten at the record numbers the count gives.
TEST(ArchiveFiles, StrayBytesPastTheCountAreWrittenOver) {
  support::TempDir dir;
  // The length 9 is needed because the literal holds zero bytes; without it the string would end
  // at the first one.
  const std::string old_ndx = std::string(" 1   \0\0\0\0", 9) + "XY1  O200" + "STRAY1234";
  const std::string old_dat = std::string(254, 'a') + std::string(200, 's');
  dir.Write("CLTR.NDX", old_ndx);
  dir.Write("CLTR.DAT", old_dat);
  platform::Files files(dir.Path());
  state::RunState run = MakeRun(200);
  ShowAndSave(run, files, "S\r");
  // With a count of 1 the new entry goes to byte 18 and the new record to byte 254. Each is at
  // least as long as the stray bytes there, so none are left over.
  EXPECT_EQ(dir.Read("CLTR.NDX"), " 2   " + kZeros4 + "XY1  O200" + "AB123O200");
  EXPECT_EQ(dir.Read("CLTR.DAT"), std::string(254, 'a') + kRecord200);
}

TEST(ArchiveFiles, ExitWritesNothing) {
  support::TempDir dir;
  platform::Files files(dir.Path());
  state::RunState run = MakeRun(200);
  ShowAndSave(run, files, "E\r");
  // The files must be absent, not just empty.
  EXPECT_FALSE(dir.Read("CLTR.NDX").has_value());
  EXPECT_FALSE(dir.Read("CLTR.DAT").has_value());
}

TEST(ArchiveFiles, ReprintChangesNothingSavedAndPrintsAPageAgain) {
  support::TempDir plain_dir, reprint_dir;
  platform::Files plain(plain_dir.Path()), reprinted(reprint_dir.Path());
  state::RunState a = MakeRun(30), b = MakeRun(30);
  // The same sample saved without a reprint is the reference for the files.
  ShowAndSave(a, plain, "S\r");

  support::TestConsole t;
  results::PrintReportHeader(t.con, b);
  results::ShowResults(t.con, b);
  // Taken before any key is read, so it holds exactly one page: the header and the results.
  const std::string page = t.printer.Bytes();
  // Two reprints, one with a capital and one with a small letter, then the save.
  t.keys.Type("R\rr\rS\r");
  results::ResultsChoice(t.con, reprinted, b);

  EXPECT_EQ(reprint_dir.Read("CLTR.DAT"), plain_dir.Read("CLTR.DAT"));
  EXPECT_EQ(reprint_dir.Read("CLTR.NDX"), plain_dir.Read("CLTR.NDX"));
  // The first page and two reprints; the save itself prints nothing.
  EXPECT_EQ(t.printer.Bytes(), page + page + page);
}

TEST(ArchiveFiles, FolderWithoutWritePermissionFailsWithAMessage) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  support::TempDir dir;
  const std::string ndx = std::string(" 0   \0\0\0\0", 9);
  dir.Write("CLTR.NDX", ndx);
  // Set only after the index is written, since creating a file needs write permission on the
  // folder.
  ASSERT_EQ(chmod(dir.Path().c_str(), 0500), 0);  // CLTR.DAT cannot be created
  platform::Files files(dir.Path());
  state::RunState run = MakeRun(200);
  support::TestConsole t;
  results::ShowResults(t.con, run);
  const archive::SaveResult r = results::SaveSample(t.con, files, run);
  // Given back before the checks, because files cannot be removed from a folder without write
  // permission.
  chmod(dir.Path().c_str(), 0700);
  EXPECT_EQ(r.Outcome, archive::SaveOutcome::Failed);
  EXPECT_NE(r.Message.find("CLTR.DAT"), std::string::npos) << r.Message;
  EXPECT_NE(r.Message.find("Permission denied"), std::string::npos) << r.Message;
  EXPECT_EQ(dir.Read("CLTR.NDX"), ndx);
  EXPECT_FALSE(dir.Read("CLTR.DAT").has_value());
}

// Something in the way of the record file: the save fails, the index
// stays as it was, and the operator can clear the way and save again.
TEST(ArchiveFiles, RecordFileThatCannotBeOpenedLeavesTheIndex) {
  support::TempDir dir;
  const std::string ndx = std::string(" 0   \0\0\0\0", 9);
  dir.Write("CLTR.NDX", ndx);
  // A directory under the record file's name cannot be opened for writing, whoever runs the test,
  // so root needs no skip here.
  ASSERT_EQ(mkdir(dir.File("CLTR.DAT").c_str(), 0700), 0);
  platform::Files files(dir.Path());
  state::RunState run = MakeRun(200);
  support::TestConsole t;
  results::ShowResults(t.con, run);
  const archive::SaveResult r = results::SaveSample(t.con, files, run);
  EXPECT_EQ(r.Outcome, archive::SaveOutcome::Failed);
  EXPECT_NE(r.Message.find("CLTR.DAT"), std::string::npos) << r.Message;
  EXPECT_EQ(dir.Read("CLTR.NDX"), ndx);

  ASSERT_EQ(rmdir(dir.File("CLTR.DAT").c_str()), 0);
  // The same file layer and run are used again, so the failed save must leave nothing behind that
  // blocks the next one.
  EXPECT_EQ(results::SaveSample(t.con, files, run).Outcome, archive::SaveOutcome::Saved);
  EXPECT_EQ(dir.Read("CLTR.NDX"), std::string(" 1   \0\0\0\0", 9) + "AB123O200");
  EXPECT_EQ(dir.Read("CLTR.DAT"), kRecord200);
}

// The disk failing under the real file layer: a write refused, a write cut
// short and then refused, a sync that fails. Each leaves the files as they
// were (files that did not exist may be left empty), and a retry saves.
TEST(ArchiveFiles, FailingDiskLeavesTheFilesAsTheyWere) {
  // The call named is the one that fails, counted from 1. With short_first that call writes half
  // its bytes and the call after it fails.
  struct Fault {
    const char* call;
    int at;
    bool short_first;
    int error;
  };
  // A save makes three writes, each followed by a sync: record, entry, count. So each of the three
  // is hit in turn.
  const Fault faults[] = {
      {"pwrite", 1, false, ENOSPC}, {"pwrite", 2, false, EIO},    {"pwrite", 3, false, ENOSPC},
      {"pwrite", 1, true, ENOSPC},  {"pwrite", 2, true, EIO},     {"pwrite", 3, true, ENOSPC},
      {"fdatasync", 1, false, EIO}, {"fdatasync", 2, false, EIO}, {"fdatasync", 3, false, ENOSPC}};
  const std::string old_ndx = std::string(" 2   WXYZ") + "XY1  O200" + "XY2  O 30";
  const std::string old_dat = std::string(254, 'a') + std::string(254, 'b');
  for (bool fresh : {false, true}) {
    for (const Fault& f : faults) {
      SCOPED_TRACE(std::string(fresh ? "new files, " : "two samples, ") + f.call + " " +
                   std::to_string(f.at) + (f.short_first ? " after a short write" : ""));
      support::TempDir dir;
      if (!fresh) {
        dir.Write("CLTR.NDX", old_ndx);
        dir.Write("CLTR.DAT", old_dat);
      }
      int pwrites = 0, syncs = 0;
      // Cleared when the fault fires, so it strikes once: putting the files back and the later
      // retry find a working disk.
      bool armed = true;
      platform::FileCalls calls;
      calls.Pwrite = [&](int fd, const void* data, std::size_t count, std::int64_t at) -> long {
        const int n = ++pwrites;
        if (armed && std::string(f.call) == "pwrite") {
          // A short write is no error, so the file layer has to ask for the rest, and that next
          // call is refused. For {"pwrite", 2, true, EIO}, call 2 writes half and call 3 fails.
          if (f.short_first && n == f.at) return ::pwrite(fd, data, count / 2, at);
          if (n == f.at + (f.short_first ? 1 : 0)) {
            armed = false;
            errno = f.error;
            return -1;
          }
        }
        return ::pwrite(fd, data, count, at);
      };
      calls.Fdatasync = [&](int fd) {
        // Syncs are counted only in the fdatasync cases and only until the fault fires.
        if (armed && std::string(f.call) == "fdatasync" && ++syncs == f.at) {
          armed = false;
          errno = f.error;
          return -1;
        }
        return ::fdatasync(fd);
      };
      platform::Files files(dir.Path(), calls);
      state::RunState run = MakeRun(200);
      support::TestConsole t;
      results::ShowResults(t.con, run);
      const archive::SaveResult r = results::SaveSample(t.con, files, run);
      EXPECT_EQ(r.Outcome, archive::SaveOutcome::Failed);
      EXPECT_NE(r.Message.find(std::strerror(f.error)), std::string::npos) << r.Message;
      // Without this, a fault number beyond the calls a save makes would go unnoticed as the
      // cause.
      EXPECT_FALSE(armed) << "the fault was never reached";
      // A missing file and an empty one count as the same here.
      EXPECT_EQ(dir.Read("CLTR.NDX").value_or(""), fresh ? "" : old_ndx);
      EXPECT_EQ(dir.Read("CLTR.DAT").value_or(""), fresh ? "" : old_dat);

      EXPECT_EQ(results::SaveSample(t.con, files, run).Outcome, archive::SaveOutcome::Saved);
      EXPECT_EQ(dir.Read("CLTR.DAT"), (fresh ? "" : old_dat) + kRecord200);
    }
  }
}

}  // namespace
