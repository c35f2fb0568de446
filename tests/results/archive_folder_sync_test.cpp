// The folder entries of the archive files are made durable by a save
// whenever they may not be yet: when the save creates a file, and when it
// finds one empty, as a save stopped between creating the files and its
// first sync leaves them. A folder whose files hold data is not synced.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "archive/writer.h"
#include "fixture.h"
#include "platform/platform.h"
#include "support/tmux_session.h"

namespace {

using archive::SaveOutcome;

const std::string kRecord(254, 'a');
const std::string kOneSample = std::string(" 1   \0\0\0\0", 9) + "XY1  O200";

TEST(ArchiveFolderSync, ASaveSyncsTheFolderWhereAnEntryMayNotBeDurable) {
  struct Left {
    const char* name;
    std::optional<std::string> index, records;  // nullopt: no such file
    bool folder_synced;
  };
  const Left cases[] = {
      {"new folder", std::nullopt, std::nullopt, true},
      {"stopped after creating both files", "", "", true},
      {"stopped after creating the index", "", std::nullopt, true},
      {"stopped after writing the record", "", kRecord, true},
      {"record file left empty by a failed save", std::string(" 0   \0\0\0\0", 9), "", true},
      {"one sample saved", kOneSample, kRecord, false},
  };
  for (const Left& c : cases) {
    SCOPED_TRACE(c.name);
    support::TempDir dir;
    if (c.index) dir.Write("CLTR.NDX", *c.index);
    if (c.records) dir.Write("CLTR.DAT", *c.records);
    struct stat folder {};
    ASSERT_EQ(::stat(dir.Path().c_str(), &folder), 0);
    int folder_syncs = 0;
    platform::FileCalls calls;
    calls.Fdatasync = [&](int fd) {
      struct stat st {};
      if (::fstat(fd, &st) == 0 && st.st_dev == folder.st_dev && st.st_ino == folder.st_ino)
        ++folder_syncs;
      return ::fdatasync(fd);
    };
    platform::Files files(dir.Path(), calls);
    const state::RunState run = results_test::MakeRun(200);
    const archive::SaveResult r =
        archive::ArchiveSample(files, run.Sample, run.Stamp, run.TaResTable);
    ASSERT_EQ(r.Outcome, SaveOutcome::Saved) << r.Message;
    if (c.folder_synced) {
      EXPECT_GE(folder_syncs, 1);
    } else {
      EXPECT_EQ(folder_syncs, 0);
    }
  }
}

}  // namespace
