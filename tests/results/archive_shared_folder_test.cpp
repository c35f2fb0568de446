// Two runs saving into one archive folder at once, on real files: they take
// turns, so every sample reported saved is in the archive at the number it
// was given, and the archive stays consistent.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "archive/reader.h"
#include "archive/verify.h"
#include "archive/writer.h"
#include "fixture.h"
#include "platform/platform.h"
#include "support/tmux_session.h"

namespace {

using archive::SaveOutcome;

constexpr int kRuns = 4;
constexpr int kSavesEach = 25;

// One run's saves, each under its own lab number (run r, save i: AB<r><ii>),
// every sync slowed a little as on a slow disk. Reports one line per save to
// `out`: the lab number, the outcome and the archive number given.
void SaveMany(const std::string& folder, int r, int out) {
  platform::FileCalls slow;
  slow.Fdatasync = [](int fd) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return ::fdatasync(fd);
  };
  platform::Files files(folder, slow);
  state::RunState run = results_test::MakeRun(r % 2 == 0 ? 200 : 30);
  for (int i = 1; i <= kSavesEach; ++i) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%d%02d", r, i);
    run.Sample.LabDigits = digits;
    const archive::SaveResult saved =
        archive::ArchiveSample(files, run.Sample, run.Stamp, run.TaResTable);
    char line[64];
    const int n = std::snprintf(line, sizeof line, "AB%s %d %ld\n", digits,
                                static_cast<int>(saved.Outcome), saved.ArchiveNumber);
    if (::write(out, line, static_cast<std::size_t>(n)) != n) _exit(2);
  }
}

TEST(ArchiveSharedFolder, RunsSavingAtOnceTakeTurns) {
  support::TempDir dir;
  std::vector<pid_t> children;
  std::vector<int> reports;
  for (int r = 1; r <= kRuns; ++r) {
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      ::close(pipe_ends[0]);
      try {
        SaveMany(dir.Path(), r, pipe_ends[1]);
      } catch (...) {
        _exit(1);
      }
      _exit(0);
    }
    ::close(pipe_ends[1]);
    children.push_back(child);
    reports.push_back(pipe_ends[0]);
  }

  std::string lines;
  for (int fd : reports) {
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
      lines.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }

  // Archive number -> the lab number of the save it was reported to.
  std::map<long, std::string> given;
  char lab[16];
  int outcome = 0;
  long number = 0;
  int saves = 0;
  for (const char* at = lines.c_str(); std::sscanf(at, "%15s %d %ld", lab, &outcome, &number) == 3;
       at = std::strchr(at, '\n') + 1) {
    ++saves;
    SCOPED_TRACE(lab);
    EXPECT_EQ(outcome, static_cast<int>(SaveOutcome::Saved));
    EXPECT_TRUE(given.emplace(number, lab).second)
        << "sample " << number << " was also reported to " << given[number];
  }
  ASSERT_EQ(saves, kRuns * kSavesEach);

  platform::Files files(dir.Path());
  const archive::VerifyReport report = archive::VerifyArchive(files);
  EXPECT_EQ(report.Samples, saves);
  for (const archive::Problem& p : report.Problems) ADD_FAILURE() << p.Text();

  archive::ArchiveReader reader(files);
  ASSERT_EQ(reader.Count(), saves);
  for (const auto& [n, lab_number] : given) {
    SCOPED_TRACE(lab_number);
    ASSERT_GE(n, 1);
    ASSERT_LE(n, reader.Count());
    EXPECT_EQ(reader.Entry(n).LabNumber, lab_number);
    EXPECT_EQ(reader.Sample(n).LabNumber, lab_number);
  }
}

}  // namespace
