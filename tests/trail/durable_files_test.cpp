// Crash-safe whole files and durable appends on the in-memory files: the order
// of the calls, and what a failure at each call leaves behind.
#include "trail/durable_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "support/memory_folder.h"

namespace {

using support::MemoryFolder;

void WriteRecord(MemoryFolder& disk) {
  trail::WriteWholeFile(disk, "RAW", "RAW/.r.tmp", "RAW/r.raw", "\x02record");
}

TEST(WriteWholeFile, WritesSyncsRenamesThenSyncsTheFolder) {
  MemoryFolder disk;
  WriteRecord(disk);
  EXPECT_EQ(disk.files.at("RAW/r.raw"), "\x02record");
  EXPECT_EQ(disk.files.count("RAW/.r.tmp"), 0u);
  const std::vector<std::string> want = {"create RAW/.r.tmp", "write RAW/.r.tmp", "sync RAW/.r.tmp",
                                         "rename RAW/.r.tmp RAW/r.raw", "syncdir RAW"};
  EXPECT_EQ(disk.Changes(), want);
}

TEST(WriteWholeFile, AFailureAtAnyCallLeavesNoPartFileUnderTheName) {
  for (int at = 1; at <= 5; ++at) {
    for (std::size_t partial : {std::size_t{0}, std::size_t{3}}) {
      MemoryFolder disk;
      disk.fail_at = at;
      disk.partial = partial;
      EXPECT_THROW(WriteRecord(disk), std::system_error) << "call " << at;
      const auto final_file = disk.files.find("RAW/r.raw");
      if (at < 5) {
        EXPECT_EQ(final_file, disk.files.end()) << "call " << at;
      } else {
        // Only the folder sync failed: the name holds the whole record.
        ASSERT_NE(final_file, disk.files.end());
        EXPECT_EQ(final_file->second, "\x02record");
      }
      EXPECT_EQ(disk.files.count("RAW/.r.tmp"), 0u) << "call " << at;
    }
  }
}

// A file written piece by piece, as a tool writes its output.
void WritePieces(MemoryFolder& disk, bool commit) {
  trail::ReplacingFile file(disk, "out", "out/.a.csv.part", "out/a.csv", {0640, true});
  file.File().Write("one,");
  file.File().Write("two\n");
  if (commit) file.Commit();
}

TEST(ReplacingFile, TakesTheNamesPlaceOnlyWhenCommitted) {
  MemoryFolder disk;
  disk.files["out/a.csv"] = "older";
  WritePieces(disk, false);
  EXPECT_EQ(disk.files.at("out/a.csv"), "older");
  EXPECT_EQ(disk.files.count("out/.a.csv.part"), 0u);
  EXPECT_EQ(disk.Changes().back(), "remove out/.a.csv.part");

  disk.log.clear();
  WritePieces(disk, true);
  EXPECT_EQ(disk.files.at("out/a.csv"), "one,two\n");
  EXPECT_EQ(disk.files.count("out/.a.csv.part"), 0u);
  EXPECT_EQ(disk.modes.at("out/a.csv").Bits, 0640u);
  EXPECT_TRUE(disk.modes.at("out/a.csv").Exact);
  const std::vector<std::string> want = {"create out/.a.csv.part",
                                         "write out/.a.csv.part",
                                         "write out/.a.csv.part",
                                         "sync out/.a.csv.part",
                                         "rename out/.a.csv.part out/a.csv",
                                         "syncdir out"};
  EXPECT_EQ(disk.Changes(), want);
}

TEST(ReplacingFile, AFailureAtAnyCallKeepsTheOldFileAndNoTemporaryOne) {
  // create, write, write, sync, rename, folder sync
  for (int at = 1; at <= 6; ++at) {
    for (bool keep_failing : {false, true}) {
      SCOPED_TRACE("call " + std::to_string(at) + (keep_failing ? ", and every one after" : ""));
      MemoryFolder disk;
      disk.files["out/a.csv"] = "older";
      disk.fail_at = at;
      disk.error = EIO;
      disk.keep_failing = keep_failing;
      try {
        WritePieces(disk, true);
        FAIL();
      } catch (const std::system_error& e) {
        // The failure reported is the first one, not that of the clearing up.
        EXPECT_EQ(e.code().value(), EIO);
      }
      EXPECT_EQ(disk.files.at("out/a.csv"), at < 6 ? "older" : "one,two\n");
      const bool made = at > 1 && at < 6;  // a temporary file is there to be removed
      if (!keep_failing || !made) {
        EXPECT_EQ(disk.files.count("out/.a.csv.part"), 0u);
      }
      if (made) {
        EXPECT_EQ(disk.log.back(), "remove out/.a.csv.part");
      }
    }
  }
}

TEST(MakeFolders, AFolderItMakesIsMadeDurableInItsParent) {
  MemoryFolder disk;
  disk.folders.insert("lab");
  trail::MakeFolders(disk, "lab/out/");
  EXPECT_EQ(disk.Changes(), (std::vector<std::string>{"mkdir lab/out", "syncdir lab"}));
  disk.log.clear();
  trail::MakeFolders(disk, "lab/out");  // there already: nothing to make durable
  EXPECT_EQ(disk.Changes(), (std::vector<std::string>{"mkdir lab/out"}));
}

TEST(ReplacingFile, NamesBesideAFile) {
  struct Case {
    const char* path;
    const char* hidden;
    const char* folder;
  };
  for (const Case& c : std::vector<Case>{{"a.csv", ".a.csv.part", ""},
                                         {"out/a.csv", "out/.a.csv.part", "out"},
                                         {"/lab/out/a.csv", "/lab/out/.a.csv.part", "/lab/out"},
                                         {"/a.csv", "/.a.csv.part", "/"}}) {
    EXPECT_EQ(trail::HiddenBeside(c.path, ".part"), c.hidden);
    EXPECT_EQ(trail::FolderOf(c.path), c.folder);
  }
}

std::string Append(MemoryFolder& disk, const std::string& line, trail::FileTail* seen = nullptr) {
  trail::AppendLine(disk, "RAW", "RAW/M", [&](const trail::FileTail& tail) {
    if (seen) *seen = tail;
    return line;
  });
  return disk.files.at("RAW/M");
}

TEST(AppendLine, GivesTheLastLineAndAddsWholeLines) {
  MemoryFolder disk;
  trail::FileTail tail;
  EXPECT_EQ(Append(disk, "one", &tail), "one\n");
  EXPECT_EQ(tail.Size, 0);
  EXPECT_EQ(tail.LastLine, "");
  // Creating the file syncs the folder; later appends do not.
  EXPECT_EQ(disk.Changes().back(), "syncdir RAW");
  const std::string long_line(10000, 'x');  // longer than a read block
  Append(disk, long_line, &tail);
  EXPECT_EQ(tail.LastLine, "one");
  EXPECT_EQ(Append(disk, "three", &tail), "one\n" + long_line + "\nthree\n");
  EXPECT_EQ(tail.LastLine, long_line);
  EXPECT_TRUE(tail.Terminated);
  EXPECT_EQ(disk.Changes().back(), "sync RAW/M");
}

TEST(AppendLine, EndsALineThatWasCutOffBeforeAddingItsOwn) {
  MemoryFolder disk;
  disk.files["RAW/M"] = "one\ntw";
  trail::FileTail tail;
  EXPECT_EQ(Append(disk, "three", &tail), "one\ntw\nthree\n");
  EXPECT_EQ(tail.LastLine, "tw");
  EXPECT_FALSE(tail.Terminated);
}

TEST(AppendLine, FindsALongLastLineAcrossTheReadBlocks) {
  for (std::size_t length : {4095u, 4096u, 4097u, 8191u, 8192u, 8193u, 100000u}) {
    for (bool ended : {true, false}) {
      SCOPED_TRACE(std::to_string(length) + (ended ? " ended" : " cut off"));
      MemoryFolder disk;
      std::string last(length, 'x');
      last[0] = 'a';
      last.back() = 'z';
      disk.files["RAW/M"] = "one\n" + last + (ended ? "\n" : "");
      trail::FileTail tail;
      Append(disk, "next", &tail);
      EXPECT_EQ(tail.LastLine, last);
      EXPECT_EQ(tail.Terminated, ended);
    }
  }
}

TEST(AppendLine, ALastLineTooLongToBeOursIsRefusedUnread) {
  MemoryFolder disk;
  const std::string before = "one\n" + std::string(trail::kMaxLastLineBytes + 1, 'x');
  disk.files["RAW/M"] = before;
  try {
    Append(disk, "two");
    FAIL();
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code().value(), EFBIG);
    EXPECT_NE(std::string(e.what()).find("RAW/M (its last line is longer than"), std::string::npos)
        << e.what();
  }
  EXPECT_EQ(disk.files.at("RAW/M"), before);
  // It read what the bound allows, block by block, and not the rest.
  EXPECT_LT(std::count(disk.log.begin(), disk.log.end(), "read RAW/M"),
            trail::kMaxLastLineBytes / 4096 + 3);
}

TEST(ReadBounded, ReadsAFileUpToItsBoundAndRefusesALargerOneUnread) {
  MemoryFolder disk;
  EXPECT_EQ(trail::ReadBounded(disk, "RAW/none", 10), std::nullopt);
  const std::string big(200000, 'b');  // several read blocks
  disk.files["RAW/big"] = big;
  EXPECT_EQ(trail::ReadBounded(disk, "RAW/big", 200000), big);
  EXPECT_EQ(trail::ReadBounded(disk, "RAW/big", 300000), big);
  disk.log.clear();
  try {
    trail::ReadBounded(disk, "RAW/big", 199999);
    FAIL();
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code().value(), EFBIG);
    EXPECT_STREQ(e.what(), "RAW/big (more than 199999 bytes): File too large");
  }
  EXPECT_EQ(disk.log, (std::vector<std::string>{"open RAW/big", "size RAW/big"}));
  disk.files["RAW/empty"] = "";
  EXPECT_EQ(trail::ReadBounded(disk, "RAW/empty", 0), "");
}

TEST(AppendLine, AFailedWriteOrSyncIsCutBack) {
  // The calls of an append to an existing file: open, size, read, write, sync.
  for (int at : {4, 5}) {
    MemoryFolder disk;
    disk.files["RAW/M"] = "one\n";
    disk.fail_at = at;
    disk.partial = 2;
    EXPECT_THROW(Append(disk, "two"), std::system_error);
    EXPECT_EQ(disk.files.at("RAW/M"), "one\n") << "call " << at;
  }
}

}  // namespace

namespace {

// A disk whose files have grown since their size was taken: each tells the
// size it had before.
class GrownDisk : public MemoryFolder {
 public:
  std::int64_t told = 0;
  std::unique_ptr<ports::DiskFile> OpenReading(const std::string& path) override {
    std::unique_ptr<ports::DiskFile> file = MemoryFolder::OpenReading(path);
    if (!file) return file;
    return std::make_unique<Told>(std::move(file), told);
  }

 private:
  class Told : public ports::DiskFile {
   public:
    Told(std::unique_ptr<ports::DiskFile> file, std::int64_t size)
        : file_(std::move(file)), size_(size) {}
    void Write(std::string_view bytes) override { file_->Write(bytes); }
    void Sync() override { file_->Sync(); }
    std::int64_t Size() override { return size_; }
    std::string ReadAt(std::int64_t offset, std::size_t count) override {
      return file_->ReadAt(offset, count);
    }
    void Truncate(std::int64_t length) override { file_->Truncate(length); }

   private:
    std::unique_ptr<ports::DiskFile> file_;
    std::int64_t size_;
  };
};

TEST(ReadBounded, AFileThatGrewIsReadOnToItsEndAndStillBounded) {
  GrownDisk disk;
  const std::string grown = std::string(100, 'a') + std::string(150000, 'b');
  disk.files["RAW/grown"] = grown;
  disk.told = 100;
  EXPECT_EQ(trail::ReadBounded(disk, "RAW/grown", 200000), grown);
  disk.told = 0;
  EXPECT_EQ(trail::ReadBounded(disk, "RAW/grown", 150100), grown);
  EXPECT_THROW(trail::ReadBounded(disk, "RAW/grown", 150099), std::system_error);
  EXPECT_THROW(trail::ReadBounded(disk, "RAW/grown", 100), std::system_error);
}

}  // namespace
