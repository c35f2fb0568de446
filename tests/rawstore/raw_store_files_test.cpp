// The raw store on real files: a folder it may not write, a disk that
// fills up or fails a sync under strace, and the program killed at each
// step of a write. After each, the record's name holds the whole record or
// nothing, the manifest holds whole lines, and the next keep goes through.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "rawstore/raw_store.h"
#include "support/tmux_session.h"
#include "trail/digest.h"
#include "trail/line_format.h"

namespace {

namespace fs = std::filesystem;

// A record as the instrument sends it: the start character, 338 values.
std::string Record() {
  std::string r = "\x02";
  for (int i = 1; i <= 338; ++i) r += std::to_string(i * 7 % 1000) + (i % 10 ? ";" : "\r\n");
  return r;
}

struct Outcome {
  int Status = -1;  // exit status; 128 + n for a death by signal n
  std::string Out;  // standard output and error
};

// Runs the keep probe on `folder`, behind `wrapper` (a tracer) when given.
Outcome Probe(const support::TempDir& dir, const std::string& wrapper = "") {
  const std::string out = dir.File("probe.out");
  const std::string command = wrapper + " '" KEEP_PROBE "' '" + dir.File("lab") + "' '" +
                              dir.File("record") + "' > '" + out + "' 2>&1";
  const int raw = std::system(command.c_str());
  Outcome o;
  o.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  o.Out = dir.Read("probe.out").value_or("");
  return o;
}

struct Lab {
  support::TempDir dir;
  std::string record = Record();
  std::string digest = trail::Sha256Hex(record);
  Lab() {
    fs::create_directory(dir.File("lab"));
    dir.Write("record", record);
  }
  std::optional<std::string> Stored() const { return dir.Read("lab/RAW/" + digest + ".raw"); }
  std::optional<std::string> Manifest() const { return dir.Read("lab/RAW/MANIFEST.TXT"); }
  // Files in RAW other than the record and the manifest.
  std::vector<std::string> Strays() const {
    std::vector<std::string> out;
    if (!fs::exists(dir.File("lab/RAW"))) return out;
    for (const auto& e : fs::directory_iterator(dir.File("lab/RAW"))) {
      const std::string name = e.path().filename().string();
      if (name != digest + ".raw" && name != "MANIFEST.TXT") out.push_back(name);
    }
    return out;
  }
  // The invariants that hold after any stop or failure.
  void ExpectNoHalfRecord() const {
    if (const auto stored = Stored()) {
      EXPECT_EQ(*stored, record);
    }
    if (const auto manifest = Manifest()) {
      std::size_t at = 0;
      while (at < manifest->size()) {
        const std::size_t end = manifest->find('\n', at);
        ASSERT_NE(end, std::string::npos) << "a cut-off manifest line: " << *manifest;
        EXPECT_EQ(trail::ParseLine(manifest->substr(at, end - at)).Error, "");
        at = end + 1;
      }
    }
  }
};

bool StraceWorks() { return std::system("strace -f -o /dev/null true > /dev/null 2>&1") == 0; }

// A sanitized probe's leak check cannot run under a tracer.
std::string Traced(const std::string& inject) {
  return "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" strace -f -o /dev/null "
         "-e inject=" +
         inject;
}

TEST(RawStoreFiles, KeepsTheRecordByteForByte) {
  Lab lab;
  const Outcome o = Probe(lab.dir);
  ASSERT_EQ(o.Status, 0) << o.Out;
  EXPECT_EQ(o.Out, "kept " + lab.digest + "\n");
  EXPECT_EQ(lab.Stored(), lab.record);
  EXPECT_TRUE(lab.Strays().empty());
}

TEST(RawStoreFiles, AFolderItMayNotWriteIsAMessage) {
  Lab lab;
  if (::geteuid() == 0) {
    // Permissions do not bind root; a file in the folder's place does.
    lab.dir.Write("lab/RAW", "not a folder");
    const Outcome o = Probe(lab.dir);
    EXPECT_EQ(o.Status, 1);
    EXPECT_EQ(o.Out, "Raw record not kept in RAW: Not a directory\n");
    return;
  }
  fs::permissions(lab.dir.File("lab"), fs::perms::owner_read | fs::perms::owner_exec);
  const Outcome o = Probe(lab.dir);
  fs::permissions(lab.dir.File("lab"), fs::perms::owner_all);
  EXPECT_EQ(o.Status, 1);
  EXPECT_EQ(o.Out, "Raw record not kept in RAW: Permission denied\n");
  EXPECT_FALSE(fs::exists(lab.dir.File("lab/RAW")));
}

// Which call of `syscall` (counted from 1, as strace's when= counts them)
// is the first one on a path holding `fragment`, in an untouched keep.
std::optional<int> CallIndex(const std::string& syscall, const std::string& fragment) {
  Lab lab;
  const std::string trace = lab.dir.File("trace");
  Probe(lab.dir, "strace -y -e trace=" + syscall + " -o '" + trace + "'");
  const std::string text = lab.dir.Read("trace").value_or("");
  int n = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.rfind(syscall + "(", 0) != 0) continue;
    ++n;
    if (line.find(fragment) != std::string::npos) return n;
  }
  return std::nullopt;
}

TEST(RawStoreFiles, AFullDiskOrAFailedSyncIsAMessageAndLeavesNothingHalfWritten) {
  if (!StraceWorks()) GTEST_SKIP() << "strace cannot trace here";
  struct Case {
    const char* syscall;
    const char* on;  // a part of the path the failing call is on
    const char* error;
    const char* says;
  } cases[] = {
      {"write", ".tmp>", "ENOSPC", "No space left on device"},  // the record
      {"write", "MANIFEST.TXT>", "ENOSPC", "No space left on device"},
      {"fdatasync", ".tmp>", "EIO", "Input/output error"},
      {"fsync", "RAW>", "EIO", "Input/output error"},  // the folder after the rename
      {"fdatasync", "MANIFEST.TXT>", "EIO", "Input/output error"},
      {"rename", ".tmp", "EROFS", "Read-only file system"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.syscall) + " on " + c.on);
    const std::optional<int> when = CallIndex(c.syscall, c.on);
    ASSERT_TRUE(when.has_value());
    Lab lab;
    const Outcome o = Probe(lab.dir, Traced(std::string(c.syscall) + ":error=" + c.error +
                                            ":when=" + std::to_string(*when)));
    EXPECT_EQ(o.Status, 1);
    EXPECT_EQ(o.Out, std::string("Raw record not kept in RAW: ") + c.says + "\n");
    lab.ExpectNoHalfRecord();
    EXPECT_TRUE(lab.Strays().empty());
    // The manifest holds no kept line for a record that was not kept.
    EXPECT_EQ(lab.Manifest().value_or(""), "");
    ASSERT_EQ(Probe(lab.dir).Status, 0);
    EXPECT_EQ(lab.Stored(), lab.record);
  }
}

TEST(RawStoreFiles, KilledAtAnyStepOfTheWriteLeavesNoHalfRecord) {
  if (!StraceWorks()) GTEST_SKIP() << "strace cannot trace here";
  Lab lab;
  // Every call of these kinds, from the program's start to its end.
  for (const char* call : {"mkdir", "openat", "write", "fsync", "rename", "fdatasync", "unlink"}) {
    int killed = 0;
    for (int when = 1; when < 200; ++when) {
      fs::remove_all(lab.dir.File("lab/RAW"));
      const std::string inject = std::string(call) + ":signal=SIGKILL:when=" + std::to_string(when);
      SCOPED_TRACE(inject);
      const Outcome o = Probe(lab.dir, Traced(inject));
      if (o.Status == 0) break;  // fewer such calls than `when`: the keep went through
      ASSERT_EQ(o.Status, 128 + SIGKILL) << o.Out;
      ++killed;
      lab.ExpectNoHalfRecord();
      // The next run keeps the record whole.
      const Outcome next = Probe(lab.dir);
      ASSERT_EQ(next.Status, 0) << next.Out;
      EXPECT_EQ(lab.Stored(), lab.record);
      lab.ExpectNoHalfRecord();
    }
    EXPECT_GT(killed, 0) << call << " was never called";
  }
}

}  // namespace
