// The raw store failing under the bench program, on real files under
// strace: the disk full as the received record is written, and as its
// manifest line is written; each time the failure is named on the screen
// once, nothing half written stands under the record's name, and the sample
// is still analysed, saved and logged. Then the program killed at each step
// of the record's write.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "archive_check.h"
#include "archive_verify_run.h"
#include "pane_run.h"
#include "support/log_events.h"
#include "trail/digest.h"

namespace faults {
namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct StoreFault {
  const char* name;
  const char* file;   // in RAW/; "" for the record's temporary file
  const char* fault;  // strace's inject expression
};

constexpr StoreFault kStoreFaults[] = {
    // The record itself, written under its temporary name.
    {"RecordWriteDiskFull", "", "write:error=ENOSPC:when=1"},
    // The manifest line that says the record is kept.
    {"ManifestDiskFull", "MANIFEST.TXT", "write:error=ENOSPC:when=1"},
};

// The tracer for a fault on a file of `raw` (a descriptor's call is matched
// by the file's full path). The record's temporary file is named with the
// program's process number, so for it the tracer attaches to the shell that
// then becomes the program, its number known beforehand: the shell waits
// until the tracer holds it before it becomes the program.
std::string Tracer(const std::string& fault, const std::string& file, const std::string& raw,
                   const std::string& digest) {
  const std::string inject = "strace -o /dev/null -e inject=" + fault;
  if (file == ".") return inject + " -P '" + raw.substr(0, raw.size() - 1) + "'";  // RAW itself
  if (!file.empty()) return inject + " -P '" + raw + file + "'";
  // A call on a descriptor is matched by the file's full path, one given a
  // name (the creation, the rename) by the name the program gives.
  const std::string temp = "." + digest + ".$$.tmp";
  return "sh -c '" + inject + " -P \"" + raw + temp + "\" -P \"RAW/" + temp +
         "\" -p $$ 2>/dev/null & "
         "while grep -q \"^TracerPid:[[:space:]]*0$\" /proc/$$/status; do sleep 0.01; done; "
         "exec \"$0\"'";
}

// Attaching to the shell, which is no child of the tracer, needs root or a
// ptrace scope of 0; why not, or "" when it can.
std::string CannotAttach() {
  if (std::string why = StraceUnusable(); !why.empty()) return why;
  if (::geteuid() != 0 && Read("/proc/sys/kernel/yama/ptrace_scope").rfind("0", 0) != 0)
    return "the tracer may not attach to a process that is not its child";
  return "";
}

// The record the program keeps of the folder's capture (from the start
// character to the delimiter after the last value), its digest, and the
// store's folder as the tracer sees it.
struct Kept {
  explicit Kept(const support::TempDir& work)
      : record(Record(Read(work.File("MSII.DAT")))),
        digest(trail::Sha256Hex(record)),
        raw(fs::canonical(work.Path()).string() + "/RAW/") {}
  static std::string Record(const std::string& capture) {
    return capture.substr(0, capture.rfind('\r') + 1);
  }
  std::string Final() const { return raw + digest + ".raw"; }
  std::string record, digest, raw;
};

// At the decision: Save, then Q at the next operator field; the program
// ends with 0 and the archive holds one sample more.
void SaveAndQuit(PaneRun& run, const support::TempDir& work, const Archive& before) {
  run.Key("Enter");  // Save
  ASSERT_NO_FATAL_FAILURE(run.Answer("Operator Name: [Fay]", "Q"));
  const std::optional<int> status = run.WaitExit();
  ASSERT_TRUE(status.has_value()) << run.Screen();
  EXPECT_EQ(*status, 0);
  ExpectOneMore(work, before);
}

void PrintTo(const StoreFault& f, std::ostream* os) { *os << f.name; }

class FailedRawStoreWrite : public ::testing::TestWithParam<StoreFault> {
 protected:
  void SetUp() override {
    const std::string why = *GetParam().file == '\0' ? CannotAttach() : StraceUnusable();
    if (!why.empty()) GTEST_SKIP() << why;
  }
};

TEST_P(FailedRawStoreWrite, NamedOnceSampleStillSavedAndLogged) {
  const StoreFault& f = GetParam();
  support::TempDir work;
  const Archive before = SeedArchive(work);
  const Kept kept(work);
  const std::string& record = kept.record;
  const std::string& digest = kept.digest;
  const std::string& raw = kept.raw;
  const PaneOptions options = UnderTracer(Tracer(f.fault, f.file, raw, digest));
  PaneRun run(work, options);
  ASSERT_NO_FATAL_FAILURE(run.StartUp("3"));
  ASSERT_NO_FATAL_FAILURE(run.Describe());
  ASSERT_NO_FATAL_FAILURE(run.Answer("All entries correct? [Y]", ""));
  // Every screen on the way to the decision: the message is on one of them,
  // once.
  const std::string message = "Raw record not kept in RAW: No space left on device";
  std::string seen;
  support::PollUntil(
      [&] {
        const std::string screen = run.Screen();
        if (screen.find(message) != std::string::npos) seen = screen;
        return screen.find(kDecisionPrompt) != std::string::npos;
      },
      kDeadline);
  ASSERT_NO_FATAL_FAILURE(run.WaitPrompt(kDecisionPrompt));
  ASSERT_NE(seen, "") << run.Screen();
  EXPECT_EQ(seen.find(message), seen.rfind(message)) << "shown more than once\n" << seen;

  ASSERT_NO_FATAL_FAILURE(SaveAndQuit(run, work, before));

  // Nothing under the record's name but the whole record, no temporary left.
  const bool stored = fs::exists(kept.Final());
  if (stored) {
    EXPECT_EQ(Read(kept.Final()), record);
  }
  for (const auto& e : fs::directory_iterator(raw))
    EXPECT_NE(e.path().extension(), ".tmp") << e.path();
  // The manifest says nothing of a record it does not hold.
  if (!stored) {
    EXPECT_EQ(Read(raw + "MANIFEST.TXT").find(digest), std::string::npos);
  }

  const std::string log = Read(work.File("GRANULOG.LOG"));
  EXPECT_EQ(support::LogEvents(log),
            (std::vector<std::string>{"run-start", "record-received", "sample-saved", "run-end"}))
      << log;
  EXPECT_NE(log.find("sample-saved archive=3 lab="), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedRawStoreWrite, ::testing::ValuesIn(kStoreFaults),
                         [](const auto& p) { return std::string(p.param.name); });

// The program killed at each step of keeping the record: the creation,
// write, sync and rename of its temporary file, the store's folder synced,
// and the manifest line written and synced. Nothing stands
// under the record's name but the whole record, the archive is as before,
// and the next run keeps the record and saves the sample.
struct KillStep {
  const char* name;
  const char* call;
  const char* file;  // in RAW/, "" for the record's temporary file, "." for RAW/ itself
};
constexpr KillStep kKillSteps[] = {
    {"Create", "openat", ""},
    {"Write", "write", ""},
    {"Sync", "fdatasync", ""},
    {"Rename", "rename", ""},
    {"FolderSync", "fsync", "."},
    {"ManifestWrite", "write", "MANIFEST.TXT"},
    {"ManifestSync", "fdatasync", "MANIFEST.TXT"},
};
void PrintTo(const KillStep& k, std::ostream* os) { *os << k.name; }

class KilledInsideRawWrite : public ::testing::TestWithParam<KillStep> {
 protected:
  void SetUp() override {
    if (const std::string why = CannotAttach(); !why.empty()) GTEST_SKIP() << why;
  }
};

TEST_P(KilledInsideRawWrite, NoHalfRecordNextRunKeepsItAndSaves) {
  support::TempDir work;
  const Archive before = SeedArchive(work);
  const Kept kept(work);
  {
    const KillStep& step = GetParam();
    const std::string inject = std::string(step.call) + ":signal=SIGKILL:when=1";
    PaneRun run(work, UnderTracer(Tracer(inject, step.file, kept.raw, kept.digest)));
    ASSERT_NO_FATAL_FAILURE(run.StartUp("3"));
    ASSERT_NO_FATAL_FAILURE(run.Describe());
    ASSERT_NO_FATAL_FAILURE(run.Answer("All entries correct? [Y]", ""));
    const std::optional<int> status = run.WaitExit();
    ASSERT_TRUE(status.has_value()) << run.Screen();
    EXPECT_EQ(*status, 128 + SIGKILL) << run.Screen();
  }
  ExpectUnchanged(work, before);
  if (fs::exists(kept.Final())) {
    EXPECT_EQ(Read(kept.Final()), kept.record) << "a half record under its final name";
  }

  PaneRun again(work);
  ASSERT_NO_FATAL_FAILURE(again.StartUp("3"));
  ASSERT_NO_FATAL_FAILURE(again.ToDecision());
  ASSERT_NO_FATAL_FAILURE(SaveAndQuit(again, work, before));
  EXPECT_EQ(Read(kept.Final()), kept.record);
  const std::string manifest = Read(kept.raw + "MANIFEST.TXT");
  EXPECT_NE(manifest.find("tied sha256=" + kept.digest + " archive=3"), std::string::npos)
      << manifest;
}

INSTANTIATE_TEST_SUITE_P(Faults, KilledInsideRawWrite, ::testing::ValuesIn(kKillSteps),
                         [](const auto& p) { return std::string(p.param.name); });

// Exit status and output of `granulog <args>` in the folder.
std::pair<int, std::string> Tool(const support::TempDir& work, const std::string& args) {
  const std::string line = "cd '" + work.Path() + "' && '" + support::ProgramPath() + "' " + args +
                           " > '" + work.File("tool.out") + "' 2>&1";
  const int raw = std::system(line.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, work.Read("tool.out").value_or("")};
}

// Killed after the save's count was synced, as the manifest's tie is
// written: the sample is in the archive, with no tie and no save line. The
// next run writes the tie and a recovered line at start-up, and the whole
// trail checks clean.
TEST(KilledBeforeTheTie, NextRunTiesTheSaveAndLogsIt) {
  if (const std::string why = StraceUnusable(); !why.empty()) GTEST_SKIP() << why;
  support::TempDir work;
  const Archive before = SeedWrittenArchive(work, 2);
  const Kept kept(work);
  {
    // The manifest's first write is the kept line, the second the tie.
    PaneRun run(work, UnderTracer(Tracer("write:signal=SIGKILL:when=2", "MANIFEST.TXT", kept.raw,
                                         kept.digest)));
    ASSERT_NO_FATAL_FAILURE(run.StartUp("3"));
    ASSERT_NO_FATAL_FAILURE(run.ToDecision());
    run.Key("Enter");  // Save
    const std::optional<int> status = run.WaitExit();
    ASSERT_TRUE(status.has_value()) << run.Screen();
    EXPECT_EQ(*status, 128 + SIGKILL) << run.Screen();
  }
  ExpectOneMore(work, before);
  const std::string tie = "tied sha256=" + kept.digest + " archive=3 lab=AB123";
  ASSERT_EQ(Read(kept.raw + "MANIFEST.TXT").find(tie), std::string::npos);
  const auto [gap_status, gap] = Tool(work, "verify --trail");
  EXPECT_EQ(gap_status, 1) << gap;
  EXPECT_NE(gap.find("problem: sample 3 (AB123): no tie in RAW/MANIFEST.TXT"), std::string::npos)
      << gap;

  PaneRun again(work);
  ASSERT_NO_FATAL_FAILURE(again.StartUp("3"));
  ASSERT_NO_FATAL_FAILURE(again.Answer("Operator Name: []", "Q"));
  ASSERT_TRUE(again.WaitExit().has_value()) << again.Screen();
  EXPECT_NE(Read(kept.raw + "MANIFEST.TXT").find(tie), std::string::npos);
  const std::string log = Read(work.File("GRANULOG.LOG"));
  EXPECT_NE(log.find("recovered archive=3 lab=AB123 sha256=" + kept.digest), std::string::npos)
      << log;
  const auto [trail_status, trail] = Tool(work, "verify --trail");
  EXPECT_EQ(trail_status, 0) << trail;
  EXPECT_NE(trail.find("samples 1 to 2 saved before it was kept, chains intact, no problems."),
            std::string::npos)
      << trail;
  const auto [log_status, log_check] = Tool(work, "log verify");
  EXPECT_EQ(log_status, 0) << log_check;

  // A third run finds nothing more to recover.
  PaneRun third(work);
  ASSERT_NO_FATAL_FAILURE(third.StartUp("3"));
  ASSERT_NO_FATAL_FAILURE(third.Answer("Operator Name: []", "Q"));
  ASSERT_TRUE(third.WaitExit().has_value()) << third.Screen();
  const std::string later = Read(work.File("GRANULOG.LOG"));
  EXPECT_EQ(later.find("recovered"), later.rfind("recovered")) << later;
}

}  // namespace
}  // namespace faults
