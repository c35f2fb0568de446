// The real files of the raw store, the event log and the tools: folders,
// new files, appends and reads on real files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/platform.h"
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

TEST(DiskFiles, FoldersFilesAndTheirFailures) {
  support::TempDir dir;
  platform::Files disk;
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

  ports::OpenedForAppend first = disk.OpenAppending(raw + "/M");
  EXPECT_TRUE(first.Created);
  first.File->Write("one\n");
  first.File.reset();
  ports::OpenedForAppend second = disk.OpenAppending(raw + "/M");
  EXPECT_FALSE(second.Created);
  second.File->Write("two\n");
  second.File->Sync();
  EXPECT_EQ(second.File->ReadAt(4, 100), "two\n");
  second.File->Truncate(4);
  second.File.reset();
  EXPECT_EQ(dir.Read("RAW/M"), "one\n");
}

// A pipe, a device or a socket under a trail file's name is refused at once
// by name: never waited on, never read.
TEST(DiskFiles, ANameThatIsNotARegularFileIsRefusedWithoutWaiting) {
  support::TempDir dir;
  platform::Files disk;
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("/dev/zero", dir.File("zero").c_str()), 0);
  dir.Write("plain", "x");
  ASSERT_EQ(::symlink(dir.File("plain").c_str(), dir.File("link").c_str()), 0);
  for (const char* name : {"pipe", "zero"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.File(name);
    try {
      disk.OpenReading(path);
      FAIL();
    } catch (const std::system_error& e) {
      EXPECT_EQ(e.code(), ports::NotRegularFile());
      EXPECT_EQ(std::string(e.what()), path + ": not a regular file");
    }
    EXPECT_THROW(disk.OpenAppending(path), std::system_error);
  }
  EXPECT_EQ(ErrorOf([&] { disk.OpenAppending(dir.File("pipe")); }),
            ports::NotRegularFile().value());
  // A link to a regular file is that file.
  EXPECT_EQ(disk.OpenReading(dir.File("link"))->ReadAt(0, 10), "x");
}

TEST(DiskFiles, ANewFileHasTheModeAskedFor) {
  support::TempDir dir;
  platform::Files disk;
  const mode_t mask = ::umask(022);
  struct Case {
    ports::FileMode mode;
    unsigned want;
  };
  int n = 0;
  for (const Case& c : std::vector<Case>{
           {{}, 0644}, {{0666, false}, 0644}, {{0600, true}, 0600}, {{0775, true}, 0775}}) {
    const std::string path = dir.File("f" + std::to_string(++n));
    disk.CreateNew(path, c.mode);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.want) << path;
  }
  ::umask(mask);
}

TEST(DiskFiles, MakesTheFoldersMissingOnTheWay) {
  support::TempDir dir;
  platform::Files disk;
  trail::MakeFolders(disk, dir.File("a/b/c"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("a/b/c")));
  trail::MakeFolders(disk, dir.File("a/b/c/"));
  trail::MakeFolders(disk, dir.File("a/../d"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("d")));
  dir.Write("plain", "x");
  for (const char* in_the_way : {"plain", "plain/e", "plain/e/f"})
    EXPECT_EQ(ErrorOf([&] { trail::MakeFolders(disk, dir.File(in_the_way)); }), ENOTDIR)
        << in_the_way;
}

TEST(DiskFiles, ErrorsNameThePath) {
  platform::Files disk;
  try {
    disk.CreateNew("/nonexistent-folder/x");
    FAIL();
  } catch (const std::system_error& e) {
    EXPECT_STREQ(e.what(), "/nonexistent-folder/x: No such file or directory");
  }
}

// Files of another folder than the current one take a relative path inside
// that folder, as the record files take their names, and an absolute path
// as it is; failures name the path as it was reached.
TEST(DiskFiles, ARelativePathIsInsideTheFolderOfTheFiles) {
  support::TempDir dir;
  platform::Files files(dir.Path());
  EXPECT_TRUE(files.MakeFolder("RAW"));
  trail::WriteWholeFile(files, "RAW", "RAW/a.tmp", "RAW/a.raw", "bytes");
  EXPECT_EQ(dir.Read("RAW/a.raw"), "bytes");
  EXPECT_EQ(files.OpenReading(dir.File("RAW/a.raw"))->ReadAt(0, 10), "bytes");
  files.OpenAppending("RAW/M").File->Write("one\n");
  EXPECT_EQ(dir.Read("RAW/M"), "one\n");
  files.Rename("RAW/M", "RAW/N");
  files.Remove("RAW/a.raw");
  files.SyncFolder("");
  EXPECT_FALSE(dir.Read("RAW/a.raw").has_value());
  EXPECT_EQ(dir.Read("RAW/N"), "one\n");
  try {
    files.CreateNew("none/x");
    FAIL();
  } catch (const std::system_error& e) {
    EXPECT_EQ(std::string(e.what()), dir.File("none/x") + ": No such file or directory");
  }
}

TEST(PathIn, LeavesANameInTheCurrentFolderAlone) {
  EXPECT_EQ(trail::PathIn(".", "RAW"), "RAW");
  EXPECT_EQ(trail::PathIn("", "RAW"), "RAW");
  EXPECT_EQ(trail::PathIn("/lab", "RAW"), "/lab/RAW");
  EXPECT_EQ(trail::PathIn("/lab/", "RAW"), "/lab/RAW");
}

}  // namespace
