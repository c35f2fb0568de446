// The durability claim on real files: the built program killed with
// SIGKILL at each write and each sync of a save (strace delivers the
// signal as the call is entered, so it never happens). After each kill the
// archive's count matches its records, the earlier samples are unchanged,
// verify finds nothing wrong, and the next run's save completes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "archive_check.h"
#include "archive_verify_run.h"
#include "pane_run.h"

namespace faults {
namespace {

struct KillPoint {
  const char* name;
  const char* file;
  const char* call;
  int when;      // the n-th such call on that file
  bool counted;  // the count was written before the kill: the sample is in
};
void PrintTo(const KillPoint& k, std::ostream* os) { *os << k.name; }

// A save writes the record, syncs it, writes the entry, syncs, writes the
// count, syncs: six calls, in this order. Killed before the last sync, the
// count is written (a kill does not undo a write that was made).
constexpr KillPoint kPoints[] = {
    {"RecordWrite", "CLTR.DAT", "pwrite64", 1, false},
    {"RecordSync", "CLTR.DAT", "fdatasync", 1, false},
    {"EntryWrite", "CLTR.NDX", "pwrite64", 1, false},
    {"EntrySync", "CLTR.NDX", "fdatasync", 1, false},
    {"CountWrite", "CLTR.NDX", "pwrite64", 2, false},
    {"CountSync", "CLTR.NDX", "fdatasync", 2, true},
};

class KilledAtEachStep : public ::testing::TestWithParam<KillPoint> {
 protected:
  void SetUp() override {
    if (const std::string why = StraceUnusable(); !why.empty()) GTEST_SKIP() << why;
  }
};

TEST_P(KilledAtEachStep, CountMatchesRecordsEarlierUnchanged) {
  const KillPoint& k = GetParam();
  support::TempDir work;
  const Archive before = SeedWrittenArchive(work, 2);
  {
    PaneRun run(work, UnderTracer("strace -f -o /dev/null -e inject=" + std::string(k.call) +
                                  ":signal=SIGKILL:when=" + std::to_string(k.when) + " -P '" +
                                  std::filesystem::canonical(work.File(k.file)).string() + "'"));
    ASSERT_NO_FATAL_FAILURE(run.StartUp("3"));
    ASSERT_NO_FATAL_FAILURE(run.ToDecision());
    run.Key("Enter");  // Save
    const std::optional<int> status = run.WaitExit();
    ASSERT_TRUE(status.has_value()) << run.Screen();
    EXPECT_EQ(*status, 128 + 9) << "not killed at " << k.name;
  }
  EXPECT_EQ(ExpectConsistent(work, before), ArchiveCount(before) + (k.counted ? 1 : 0));
  const Archive after = ReadArchive(work);
  const VerifyRun verify = RunVerify(work);
  EXPECT_EQ(verify.Status, 0) << verify.Output;

  PaneRun again(work);
  ASSERT_NO_FATAL_FAILURE(again.StartUp("3"));
  ASSERT_NO_FATAL_FAILURE(again.ToDecision());
  again.Key("Enter");
  // The kill that saved the sample left its lab number in the archive.
  if (k.counted) {
    ASSERT_NO_FATAL_FAILURE(
        again.Answer("Lab number AB123 is already archived as sample 3. Save anyway? [N]", "y"));
  }
  ASSERT_NO_FATAL_FAILURE(again.Answer("Operator Name: [Fay]", "Q"));
  ASSERT_TRUE(again.WaitExit().has_value());
  // Over what the kill left past the count, or after the sample it saved.
  ExpectOneMore(work, k.counted ? after : before);
  // The archive the program wrote verifies clean (after the kill that saved
  // a sample, the second save of the same lab number is a warning).
  const VerifyRun clean = RunVerify(work);
  EXPECT_EQ(clean.Status, 0) << clean.Output;
  EXPECT_EQ(clean.Output.find("problem:"), std::string::npos) << clean.Output;
  EXPECT_NE(clean.Output.find(k.counted ? "0 problems, 1 warning." : "no problems."),
            std::string::npos)
      << clean.Output;
}

INSTANTIATE_TEST_SUITE_P(Save, KilledAtEachStep, ::testing::ValuesIn(kPoints),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace faults
