// The raw store failing under the bench program, on real files under
// strace: the disk full as the received record takes its name, and as its
// manifest line is written. Each time the failure is named on the screen
// once, nothing half written stands under the record's name, and the sample
// is still analysed, saved and logged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "archive_check.h"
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
// then becomes the program, its number known beforehand; the description
// takes far longer than the attaching.
std::string Tracer(const StoreFault& f, const std::string& raw, const std::string& digest) {
  const std::string inject = "strace -o /dev/null -e inject=" + std::string(f.fault);
  if (*f.file != '\0') return inject + " -P '" + raw + f.file + "'";
  return "sh -c '" + inject + " -P \"" + raw + "." + digest +
         ".$$.tmp\" -p $$ 2>/dev/null & sleep 1; exec \"$0\"'";
}

void PrintTo(const StoreFault& f, std::ostream* os) { *os << f.name; }

class FailedRawStoreWrite : public ::testing::TestWithParam<StoreFault> {
 protected:
  void SetUp() override {
    if (std::system("strace -f -o /dev/null true > /dev/null 2>&1") != 0)
      GTEST_SKIP() << "strace cannot trace here";
    // Attaching to the shell, which is no child of the tracer, needs root or
    // a ptrace scope of 0.
    if (*GetParam().file == '\0' && ::geteuid() != 0 &&
        Read("/proc/sys/kernel/yama/ptrace_scope").rfind("0", 0) != 0)
      GTEST_SKIP() << "the tracer may not attach to a process that is not its child";
  }
};

TEST_P(FailedRawStoreWrite, NamedOnceSampleStillSavedAndLogged) {
  const StoreFault& f = GetParam();
  support::TempDir work;
  const Archive before = SeedArchive(work);
  // What the program keeps of the capture: from the start character to the
  // delimiter after the last value.
  const std::string capture = Read(work.File("MSII.DAT"));
  const std::string record = capture.substr(0, capture.rfind('\r') + 1);
  const std::string digest = trail::Sha256Hex(record);
  const std::string raw = fs::canonical(work.Path()).string() + "/RAW/";
  PaneOptions options;
  options.Wrapper = Tracer(f, raw, digest);
  const char* asan = std::getenv("ASAN_OPTIONS");
  options.Env["ASAN_OPTIONS"] =
      std::string(asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : "") +
      "detect_leaks=0";
  PaneRun run(work, options);
  ASSERT_NO_FATAL_FAILURE(run.StartUp("3"));
  ASSERT_NO_FATAL_FAILURE(run.Describe());
  ASSERT_NO_FATAL_FAILURE(run.Answer("All entries correct? [Y]", ""));
  // Every screen on the way to the decision: the message is on one of them,
  // once.
  const std::string message = "Raw record not kept in RAW: No space left on device";
  std::string seen;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (std::string screen; std::chrono::steady_clock::now() < end;) {
    screen = run.Screen();
    if (screen.find(message) != std::string::npos) seen = screen;
    if (screen.find(kDecisionPrompt) != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_NO_FATAL_FAILURE(run.WaitPrompt(kDecisionPrompt));
  ASSERT_NE(seen, "") << run.Screen();
  EXPECT_EQ(seen.find(message), seen.rfind(message)) << "shown more than once\n" << seen;

  run.Key("Enter");  // Save
  ASSERT_NO_FATAL_FAILURE(run.Answer("Operator Name: [Fay]", "Q"));
  const std::optional<int> status = run.WaitExit();
  ASSERT_TRUE(status.has_value()) << run.Screen();
  EXPECT_EQ(*status, 0);
  ExpectOneMore(work, before);

  // Nothing under the record's name but the whole record, no temporary left.
  const bool kept = fs::exists(raw + digest + ".raw");
  if (kept) {
    EXPECT_EQ(Read(raw + digest + ".raw"), record);
  }
  for (const auto& e : fs::directory_iterator(raw))
    EXPECT_NE(e.path().extension(), ".tmp") << e.path();
  // The manifest says nothing of a record it does not hold.
  if (!kept) {
    EXPECT_EQ(Read(raw + "MANIFEST.TXT").find(digest), std::string::npos);
  }

  const std::string log = Read(work.File("GRANULOG.LOG"));
  EXPECT_EQ(support::LogEvents(log),
            (std::vector<std::string>{"run-start", "record-received", "sample-saved", "run-end"}))
      << log;
  EXPECT_NE(log.find("sample-saved archive=3 lab="), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedRawStoreWrite, ::testing::ValuesIn(kStoreFaults),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace faults
