// The archive when the disk fails or the program is stopped mid-save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>

#include "archive/count_check.h"
#include "archive/writer.h"
#include "fixture.h"
#include "memory_files.h"
#include "platform/platform.h"
#include "support/tmux_session.h"

namespace {

using archive::SaveOutcome;
using results_test::MakeRun;
using results_test::MemoryFiles;
using Folder = std::map<std::string, std::string>;

const state::RunState& Sample() {
  static const state::RunState run = [] {
    state::RunState r = MakeRun(200);
    for (std::size_t k = 1; k <= 12; ++k)
      r.TaResTable[k] = {state::TaBounds[k + 13], r.TaResVol[k + 2]};
    return r;
  }();
  return run;
}

archive::SaveResult Save(console::FileSystem& files) {
  const state::RunState& run = Sample();
  return archive::ArchiveSample(files, run.Sample, run.Stamp, run.TaResTable);
}

// Archives to start from: none, two samples, two samples with stray bytes
// past the count (a torn entry and record of an earlier crash), a header
// shorter than a record.
std::map<std::string, Folder> Starts() {
  const std::string two_ndx = std::string(" 2   WXYZ") + "XY1  O200" + "XY2  O 30";
  const std::string two_dat = std::string(254, 'a') + std::string(254, 'b');
  return {
      {"empty", {}},
      {"two samples", {{"CLTR.NDX", two_ndx}, {"CLTR.DAT", two_dat}}},
      {"stray bytes",
       {{"CLTR.NDX", two_ndx + "STRAY12"}, {"CLTR.DAT", two_dat + std::string(200, 's')}}},
      {"short header", {{"CLTR.NDX", " 0 "}}},
  };
}

// Files absent before may be present and empty after: the file layer
// creates on opening, and an empty index counts nothing.
void ExpectUnchanged(const Folder& before, const Folder& after) {
  for (const auto& [name, bytes] : after) {
    auto it = before.find(name);
    if (it == before.end()) {
      EXPECT_EQ(bytes, "") << name;
    } else {
      EXPECT_EQ(bytes, it->second) << name;
    }
  }
  for (const auto& [name, bytes] : before) EXPECT_EQ(after.count(name), 1u) << name;
}

TEST(ArchiveSaveOrder, RecordThenEntryThenCountEachMadeDurable) {
  MemoryFiles files;
  files.files = Starts()["two samples"];
  ASSERT_EQ(Save(files).Outcome, SaveOutcome::Saved);
  EXPECT_EQ(files.Changes(),
            (std::vector<std::string>{"write CLTR.DAT 3", "sync CLTR.DAT", "write CLTR.NDX 4",
                                      "sync CLTR.NDX", "write CLTR.NDX 1", "sync CLTR.NDX"}));
}

TEST(ArchiveFaults, AnyFailingStepLeavesBothFilesAsTheyWere) {
  for (const auto& [start_name, start] : Starts()) {
    MemoryFiles dry;
    dry.files = start;
    ASSERT_EQ(Save(dry).Outcome, SaveOutcome::Saved);
    const Folder saved = dry.files;
    for (int error : {ENOSPC, EIO}) {
      for (std::size_t partial : {0, 5}) {
        for (int step = 1; step <= dry.ops; ++step) {
          SCOPED_TRACE(start_name + ", error " + std::to_string(error) + ", partial " +
                       std::to_string(partial) + ", at " + dry.log[step - 1]);
          MemoryFiles files;
          files.files = start;
          files.fail_at = step;
          files.error = error;
          files.partial = partial;
          const archive::SaveResult r = Save(files);
          EXPECT_EQ(r.Outcome, SaveOutcome::Failed);
          EXPECT_NE(r.Message.find(std::strerror(error)), std::string::npos) << r.Message;
          EXPECT_NE(r.Message.find("The archive is unchanged."), std::string::npos) << r.Message;
          ExpectUnchanged(start, files.files);

          // The operator retries: the same archive as a save that never failed.
          files.fail_at = 0;
          ASSERT_EQ(Save(files).Outcome, SaveOutcome::Saved);
          EXPECT_EQ(files.files, saved);
        }
      }
    }
  }
}

// The archive as its count describes it: the records and entries it counts
// are there, and those of the earlier samples unchanged.
void ExpectConsistent(const Folder& before, const Folder& after, long long old_count) {
  const std::string ndx = after.count("CLTR.NDX") ? after.at("CLTR.NDX") : "";
  const std::string dat = after.count("CLTR.DAT") ? after.at("CLTR.DAT") : "";
  const long long count = archive::CountValue(ndx.substr(0, std::min<std::size_t>(ndx.size(), 9)));
  ASSERT_TRUE(count == old_count || count == old_count + 1) << count;
  EXPECT_GE(ndx.size(), 9u * (count + 1));
  EXPECT_GE(dat.size(), 254u * count);
  const std::string old_ndx = before.count("CLTR.NDX") ? before.at("CLTR.NDX") : "";
  const std::string old_dat = before.count("CLTR.DAT") ? before.at("CLTR.DAT") : "";
  EXPECT_EQ(ndx.substr(9, 9 * old_count), old_ndx.substr(9, 9 * old_count));
  EXPECT_EQ(dat.substr(0, 254 * old_count), old_dat.substr(0, 254 * old_count));
  if (old_ndx.size() >= 9) {
    EXPECT_EQ(ndx.substr(5, 4), old_ndx.substr(5, 4));
  }
  if (count == old_count + 1) {
    const state::RunState& run = Sample();
    EXPECT_EQ(ndx.substr(9 * (count), 9), archive::IndexEntry(run.Sample));
    EXPECT_EQ(dat.substr(254 * (count - 1), 254),
              archive::SampleRecord(run.Sample, run.Stamp, run.TaResTable));
  }
}

// A disk that fails for good: even putting back fails, and still the
// count never claims a record that is not there.
TEST(ArchiveFaults, DiskThatKeepsFailingLeavesAConsistentArchive) {
  Folder start = Starts()["two samples"];
  MemoryFiles dry;
  dry.files = start;
  ASSERT_EQ(Save(dry).Outcome, SaveOutcome::Saved);
  for (std::size_t partial : {0, 2, 5}) {
    for (int step = 1; step <= dry.ops; ++step) {
      SCOPED_TRACE("partial " + std::to_string(partial) + ", from " + dry.log[step - 1]);
      MemoryFiles files;
      files.files = start;
      files.fail_at = step;
      files.error = EIO;
      files.partial = partial;
      files.keep_failing = true;
      const archive::SaveResult r = Save(files);
      EXPECT_EQ(r.Outcome, SaveOutcome::Failed);
      ExpectConsistent(start, files.files, 2);
    }
  }
}

TEST(ArchiveLimit, CountAt9999IsRefusedAndNothingWritten) {
  struct Case {
    std::string header;
    std::size_t samples;  // entries and records the files hold
    SaveOutcome want;
  };
  const Case cases[] = {{std::string(" 9998\0\0\0\0", 9), 9998, SaveOutcome::Saved},
                        {std::string(" 9999\0\0\0\0", 9), 9999, SaveOutcome::Refused},
                        {"99999ABCD", 0, SaveOutcome::Refused},
                        {"-3   ABCD", 0, SaveOutcome::Refused}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    MemoryFiles files;
    files.files["CLTR.NDX"] = c.header + std::string(9 * c.samples, 'e');
    if (c.samples > 0) files.files["CLTR.DAT"] = std::string(254 * c.samples, 'r');
    const Folder before = files.files;
    const archive::SaveResult r = Save(files);
    EXPECT_EQ(r.Outcome, c.want) << r.Message;
    if (c.want == SaveOutcome::Refused) {
      EXPECT_EQ(files.files, before);
      EXPECT_TRUE(files.Changes().empty());
      EXPECT_NE(r.Message.find("nothing saved"), std::string::npos);
    } else {
      EXPECT_EQ(files.files["CLTR.NDX"].substr(0, 9), std::string(" 9999\0\0\0\0", 9));
    }
  }
}

// --- A program killed in the middle of a save, on real files ---------------

// Passes every call to the real files and kills the process at the n-th
// write or sync, before it happens or after writing only part of a record.
class KillingFiles : public console::FileSystem {
 public:
  KillingFiles(std::string folder, int kill_at, bool torn)
      : real_(std::move(folder)), kill_at_(kill_at), torn_(torn) {}
  std::unique_ptr<console::ByteReader> OpenForReading(std::string_view name) override {
    return real_.OpenForReading(name);
  }
  std::unique_ptr<console::RecordFile> OpenRecordFile(std::string_view name,
                                                      std::size_t length) override {
    return std::make_unique<File>(*this, real_.OpenRecordFile(name, length));
  }

 private:
  class File : public console::RecordFile {
   public:
    File(KillingFiles& fs, std::unique_ptr<console::RecordFile> real)
        : fs_(fs), real_(std::move(real)) {}
    std::string Read(std::int64_t n) override { return real_->Read(n); }
    void Write(std::int64_t n, std::string_view bytes) override {
      if (++fs_.ops_ == fs_.kill_at_) {
        if (fs_.torn_) {
          std::string half = real_->Read(n);
          half.replace(0, bytes.size() / 2, bytes.substr(0, bytes.size() / 2));
          real_->Write(n, half);
        }
        raise(SIGKILL);
      }
      real_->Write(n, bytes);
    }
    std::int64_t SizeInBytes() override { return real_->SizeInBytes(); }
    void Truncate(std::int64_t bytes) override { real_->Truncate(bytes); }
    void Lock(const LockWaiting& waiting) override { real_->Lock(waiting); }
    void Sync() override {
      if (++fs_.ops_ == fs_.kill_at_) raise(SIGKILL);
      real_->Sync();
    }

   private:
    KillingFiles& fs_;
    std::unique_ptr<console::RecordFile> real_;
  };

  platform::Files real_;
  int kill_at_;
  bool torn_;
  int ops_ = 0;
};

Folder ReadFolder(const support::TempDir& dir) {
  Folder f;
  for (const char* name : {"CLTR.NDX", "CLTR.DAT"})
    if (auto bytes = dir.Read(name)) f[name] = *bytes;
  return f;
}

TEST(ArchiveKilled, AtEveryStepTheCountMatchesTheRecords) {
  // Six steps: record, its sync, entry, its sync, count, its sync.
  for (bool torn : {false, true}) {
    for (int kill_at = 1; kill_at <= 6; ++kill_at) {
      SCOPED_TRACE(std::string(torn ? "torn write at step " : "killed before step ") +
                   std::to_string(kill_at));
      support::TempDir dir;
      const Folder start = Starts()["stray bytes"];
      for (const auto& [name, bytes] : start) dir.Write(name, bytes);

      const pid_t child = fork();
      ASSERT_NE(child, -1);
      if (child == 0) {
        KillingFiles files(dir.Path(), kill_at, torn);
        try {
          Save(files);
        } catch (...) {
        }
        _exit(0);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
      const Folder after = ReadFolder(dir);
      ExpectConsistent(start, after, 2);

      // The next save goes on from the count, over whatever lies past it.
      platform::Files files(dir.Path());
      ASSERT_EQ(Save(files).Outcome, SaveOutcome::Saved);
      const Folder next = ReadFolder(dir);
      const long long count = archive::CountValue(after.at("CLTR.NDX").substr(0, 9));
      ExpectConsistent(after, next, count);
      EXPECT_EQ(archive::CountValue(next.at("CLTR.NDX").substr(0, 9)), count + 1);
    }
  }
}

}  // namespace
