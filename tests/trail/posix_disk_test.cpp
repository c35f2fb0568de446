// The real disk: folders, new files, appends and reads on real files.
#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

#include "support/tmux_session.h"
#include "trail/disk.h"
#include "trail/durable_files.h"

namespace {

int ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::system_error& e) {
    return e.code().value();
  }
  return 0;
}

TEST(PosixDisk, FoldersFilesAndTheirFailures) {
  support::TempDir dir;
  trail::PosixDisk disk;
  const std::string raw = dir.File("RAW");
  EXPECT_TRUE(disk.MakeFolder(raw));
  EXPECT_FALSE(disk.MakeFolder(raw));
  dir.Write("plain", "x");
  EXPECT_EQ(ErrorOf([&] { disk.MakeFolder(dir.File("plain")); }), ENOTDIR);

  trail::WriteWholeFile(disk, raw, raw + "/a.tmp", raw + "/a.raw", "bytes");
  EXPECT_EQ(dir.Read("RAW/a.raw"), "bytes");
  EXPECT_FALSE(dir.Read("RAW/a.tmp").has_value());
  EXPECT_EQ(ErrorOf([&] { disk.CreateNew(raw + "/a.raw"); }), EEXIST);
  EXPECT_EQ(disk.OpenReading(raw + "/none"), nullptr);
  EXPECT_EQ(ErrorOf([&] { disk.OpenReading(raw); }), EISDIR);

  trail::OpenedForAppend first = disk.OpenAppending(raw + "/M");
  EXPECT_TRUE(first.Created);
  first.File->Write("one\n");
  first.File.reset();
  trail::OpenedForAppend second = disk.OpenAppending(raw + "/M");
  EXPECT_FALSE(second.Created);
  second.File->Write("two\n");
  second.File->Sync();
  EXPECT_EQ(second.File->ReadAt(4, 100), "two\n");
  second.File->Truncate(4);
  second.File.reset();
  EXPECT_EQ(dir.Read("RAW/M"), "one\n");
}

TEST(PosixDisk, ErrorsNameThePath) {
  trail::PosixDisk disk;
  try {
    disk.CreateNew("/nonexistent-folder/x");
    FAIL();
  } catch (const std::system_error& e) {
    EXPECT_STREQ(e.what(), "/nonexistent-folder/x: No such file or directory");
  }
}

TEST(PathIn, LeavesANameInTheCurrentFolderAlone) {
  EXPECT_EQ(trail::PathIn(".", "RAW"), "RAW");
  EXPECT_EQ(trail::PathIn("", "RAW"), "RAW");
  EXPECT_EQ(trail::PathIn("/lab", "RAW"), "/lab/RAW");
  EXPECT_EQ(trail::PathIn("/lab/", "RAW"), "/lab/RAW");
}

}  // namespace
