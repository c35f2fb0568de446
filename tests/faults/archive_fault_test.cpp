// Archive writes that fail or are cut short in the real program, under
// strace: a write or a sync of CLTR.DAT or CLTR.NDX failing once (the error
// named on the screen, the decision prompt back, both files exactly as
// before, and the next Save going through), and the program killed in the
// middle of a save (the archive still consistent, and the next run's save
// complete).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "archive_check.h"
#include "pane_run.h"
#include "processes.h"

namespace faults {
namespace {

// Tests that need strace skip, saying why, where it cannot trace.
class UnderStrace : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = StraceUnusable(); !why.empty()) GTEST_SKIP() << why;
  }
};

// The program under a tracer that injects `fault` into the calls on the
// archive file `name`.
PaneOptions Traced(const support::TempDir& work, const std::string& name,
                   const std::string& fault) {
  const std::string path = std::filesystem::canonical(work.File(name)).string();
  return UnderTracer("strace -f -o /dev/null -e inject=" + fault + " -P '" + path + "'");
}

// Through the start-up and a described sample to the results decision.
void ToDecision(PaneRun& run) {
  ASSERT_NO_FATAL_FAILURE(run.StartUp("3"));
  ASSERT_NO_FATAL_FAILURE(run.ToDecision());
}

// Saves at the decision prompt, then quits at the next sample's first question.
void SaveAndQuit(PaneRun& run) {
  run.Key("Enter");
  ASSERT_NO_FATAL_FAILURE(run.Answer("Operator Name: [Fay]", "Q"));
  const std::optional<int> status = run.WaitExit();
  ASSERT_TRUE(status.has_value()) << run.Screen();
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(run.After(), run.Before());
}

struct WriteFault {
  const char* name;
  const char* file;
  const char* fault;  // strace's inject expression
  const char* says;   // the error as the screen names it
};

constexpr WriteFault kFaults[] = {
    // The first write of a save: the new record.
    {"RecordWriteDiskFull", "CLTR.DAT", "pwrite64:error=ENOSPC:when=1", "No space left on device"},
    // The record's sync: a failed sync is never taken for success.
    {"RecordSyncIoError", "CLTR.DAT", "fdatasync:error=EIO:when=1", "Input/output error"},
    // The last write: the count, after the record and the entry are down.
    {"CountWriteDiskFull", "CLTR.NDX", "pwrite64:error=ENOSPC:when=2", "No space left on device"},
    {"EntryWritePermission", "CLTR.NDX", "pwrite64:error=EACCES:when=1", "Permission denied"},
};
void PrintTo(const WriteFault& f, std::ostream* os) { *os << f.name; }

class FailedArchiveWrite : public UnderStrace, public ::testing::WithParamInterface<WriteFault> {};

TEST_P(FailedArchiveWrite, NamedArchiveAsBeforeRetrySaves) {
  const WriteFault& f = GetParam();
  support::TempDir work;
  const Archive before = SeedArchive(work);
  PaneRun run(work, Traced(work, f.file, f.fault));
  ASSERT_NO_FATAL_FAILURE(ToDecision(run));

  run.Key("Enter");  // Save
  ASSERT_NO_FATAL_FAILURE(run.Expect(f.says));
  ASSERT_NO_FATAL_FAILURE(run.Expect("The archive is unchanged."));
  ASSERT_NO_FATAL_FAILURE(run.WaitPrompt(kDecisionPrompt));
  ExpectUnchanged(work, before);

  // The fault was one call only: the second Save goes through.
  ASSERT_NO_FATAL_FAILURE(SaveAndQuit(run));
  ExpectOneMore(work, before);
  EXPECT_EQ(run.Stderr().find("Sanitizer"), std::string::npos) << run.Stderr();
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedArchiveWrite, ::testing::ValuesIn(kFaults),
                         [](const auto& p) { return std::string(p.param.name); });

long long SizeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

using KilledInsideSave = UnderStrace;

TEST_F(KilledInsideSave, ArchiveConsistentNextSaveComplete) {
  support::TempDir work;
  const Archive before = SeedArchive(work);
  {
    // The record's sync is held up, so the kill lands after the record is
    // written and before the index knows of it.
    PaneRun run(work, Traced(work, "CLTR.DAT", "fdatasync:delay_enter=3000000:when=1"));
    ASSERT_NO_FATAL_FAILURE(ToDecision(run));
    const pid_t pid = run.ProgramPid();
    ASSERT_GT(pid, 0);
    run.Key("Enter");  // Save
    const auto written = static_cast<long long>(before.Records.size()) + 254;
    support::PollUntil([&] { return SizeOf(work.File("CLTR.DAT")) >= written; }, kDeadline);
    ASSERT_EQ(SizeOf(work.File("CLTR.DAT")), written) << run.Screen();
    ASSERT_EQ(::kill(pid, SIGTERM), 0);

    const std::optional<int> status = run.WaitExit();
    ASSERT_TRUE(status.has_value()) << run.Screen();
    EXPECT_EQ(*status, 128 + SIGTERM);
    EXPECT_EQ(run.After(), run.Before());
    EXPECT_EQ(ExpectConsistent(work, before), ArchiveCount(before));
  }
  // The next run saves over what the stop left past the count.
  PaneRun again(work);
  ASSERT_NO_FATAL_FAILURE(ToDecision(again));
  ASSERT_NO_FATAL_FAILURE(SaveAndQuit(again));
  ExpectOneMore(work, before);
}

}  // namespace
}  // namespace faults
