// Another program holding the archive's index (as `flock CLTR.NDX sleep
// 600` does) never stalls a save in silence: within a second or two the
// bench says which file is held and that the save waits; the break key
// then ends the run with nothing written, and the lock released lets the
// save complete. A held event log costs a line on the screen, not the
// operator's time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "run_driver.h"

namespace {

constexpr const char* kDecision =
    "S - Save the data   R - Reprint  E - Exit (Data no good)   [S] ?";
constexpr const char* kHeld = "CLTR.NDX is in use by another program - the save waits for it.";

// `flock FILE sleep 600` in dir, until it is stopped; the lock is held once
// the constructor returns.
class Holder {
 public:
  Holder(const support::TempDir& dir, const std::string& file) {
    pid_ = ::fork();
    if (pid_ == 0) {
      // A group of its own, so that flock and its sleep go together.
      ::setpgid(0, 0);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
      if (::chdir(dir.Path().c_str()) != 0) ::_exit(127);
      ::execlp("flock", "flock", file.c_str(), "sleep", "600", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    const std::string probe = "cd '" + dir.Path() + "' && flock -n '" + file + "' true";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::system(probe.c_str()) == 0 && std::chrono::steady_clock::now() < deadline) {
    }
  }
  ~Holder() { Release(); }
  void Release() {
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;

 private:
  pid_t pid_ = -1;
};

struct Archive {
  std::optional<std::string> index, records;
  bool operator==(const Archive&) const = default;
};

Archive Read(const support::TempDir& dir) { return {dir.Read("CLTR.NDX"), dir.Read("CLTR.DAT")}; }

// The bench with one sample saved and a second one described, at its decision.
void SaveOneAndDescribeAnother(wholerun::Run& run, const support::TempDir& dir) {
  dir.Write("MS_LABEL.DAT", wholerun::DemoFile("MS_LABEL.DAT"));
  dir.Write("MSII.DAT", wholerun::DemoFile("MSII.DAT"));
  run.StartUp({"3", "", ""});
  const wholerun::Shown one = run.Describe({}, {"bench tech", "", "", "", "CORE 1", "ab1", ""});
  run.Answer(kDecision, "");
  run.WaitPrompt("Operator Name: [bench tech]");
  wholerun::Shown next = one;
  next.sample = next.lab = "PLEASE ENTER";
  run.Describe(next, {"", "", "", "", "CORE 2", "ab2", ""});
  run.WaitPrompt(kDecision);
}

// A second sample's save begun while another program holds CLTR.NDX, up
// to the notice that it waits.
class HeldSave : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SaveOneAndDescribeAnother(run, dir));
    before = Read(dir);
    holder.emplace(dir, "CLTR.NDX");
    run.Session().Key("Enter");
    run.Expect(kHeld, std::chrono::seconds(2) + std::chrono::milliseconds(500));
  }

  support::TempDir dir;
  wholerun::Run run{dir};
  Archive before;
  std::optional<Holder> holder;
};

TEST_F(HeldSave, TheBreakKeyEndsItWithNothingWritten) {
  run.Session().Key("C-c");
  EXPECT_EQ(run.ExitStatus(), 130);
  EXPECT_NE(run.Screen().find("*Break*"), std::string::npos) << run.Screen();
  EXPECT_TRUE(Read(dir) == before);
}

TEST_F(HeldSave, TheLockReleasedTheSaveCompletes) {
  EXPECT_TRUE(Read(dir) == before);
  holder->Release();
  run.WaitPrompt("Operator Name: [bench tech]");
  ASSERT_TRUE(Read(dir).records.has_value());
  EXPECT_EQ(Read(dir).records->size(), 2 * before.records->size());
  run.Answer("Operator Name: [bench tech]", "Q");
  EXPECT_EQ(run.ExitStatus(), 0);
}

// A held event log: the bench comes up and saves, each event it could not
// write said once on the screen and counted in the log once it is free.
TEST(HeldLock, AHeldEventLogNeverKeepsTheOperatorFromTheScreen) {
  support::TempDir dir;
  dir.Write("GRANULOG.LOG", "");
  Holder holder(dir, "GRANULOG.LOG");
  dir.Write("MS_LABEL.DAT", wholerun::DemoFile("MS_LABEL.DAT"));
  dir.Write("MSII.DAT", wholerun::DemoFile("MSII.DAT"));
  wholerun::Run run(dir);
  ASSERT_NO_FATAL_FAILURE(run.StartUp({"3", "", ""}));
  run.Expect("Event log GRANULOG.LOG not written: locked by another program");
  run.Describe({}, {"bench tech", "", "", "", "CORE 1", "ab1", ""});
  holder.Release();
  run.Answer(kDecision, "");
  run.Answer("Operator Name: [bench tech]", "Q");
  EXPECT_EQ(run.ExitStatus(), 0);
  const std::string log = dir.Read("GRANULOG.LOG").value_or("");
  EXPECT_NE(log.find(" log-resumed missed="), std::string::npos) << log;
}

}  // namespace
