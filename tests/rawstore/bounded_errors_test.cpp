// Files full of problems cost no more memory than sound ones: a manifest of
// four million blank lines through rederive, show --reprint and analyse,
// and a log of over a hundred megabytes whose every other line was cut off,
// through log verify. The first problems are named, the rest counted, and
// the program's peak memory stays small.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/tmux_session.h"
#include "trail/digest.h"

namespace {

// The bound on the program's own memory. A program built with a sanitizer
// holds its shadow memory and what it frees besides, so its peak says
// nothing of the program's: there the peak is printed, not bounded (the
// ordinary build's run of these tests bounds it).
constexpr long kPeakKiB = 32 * 1024;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

struct Ran {
  int Status = -1;
  long PeakKiB = 0;
  std::string Out, Err;
};

// The built program with `args` in `folder`; its peak resident memory.
Ran RunMeasured(const support::TempDir& dir, const std::string& folder,
                const std::vector<std::string>& args) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    if (!std::freopen(dir.File("out").c_str(), "w", stdout) ||
        !std::freopen(dir.File("err").c_str(), "w", stderr))
      ::_exit(127);
    std::vector<char*> argv;
    const std::string program = support::ProgramPath();
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(pid, &status, 0, &usage);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss,
          dir.Read("out").value_or(""), dir.Read("err").value_or("")};
}

std::string SaveOne(const support::TempDir& dir) {
  const std::string folder = dir.File("lab");
  const std::string command = "mkdir -p '" + folder + "' && cp '" + support::SourceDir() +
                              "/demo/MS_LABEL.DAT' '" + folder + "/' && '" SAVED_ARCHIVE "' '" +
                              folder + "' '" + support::SourceDir() + "/demo/MSII.DAT' AB 1 1 1 1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return folder;
}

TEST(BoundedErrors, FourMillionBlankManifestLinesAreNamedThenCounted) {
  support::TempDir dir;
  const std::string lab = SaveOne(dir);
  {
    std::FILE* manifest = std::fopen((lab + "/RAW/MANIFEST.TXT").c_str(), "a");
    ASSERT_NE(manifest, nullptr);
    const std::string block(1 << 20, '\n');
    for (int k = 0; k < 4; ++k) std::fwrite(block.data(), 1, block.size(), manifest);
    std::fclose(manifest);
  }
  const long blank = 4L << 20;
  const std::string first =
      "granulog: .: RAW/MANIFEST.TXT line 3: no time at the start of the line\n";
  const std::string counted = "granulog: .: RAW/MANIFEST.TXT: " + std::to_string(blank - 20) +
                              " more lines that cannot be read\n";
  for (const std::vector<std::string>& args : {std::vector<std::string>{"rederive", "all"},
                                               {"show", "--reprint", "1"},
                                               {"analyse", "--tube", "200", "1"}}) {
    SCOPED_TRACE(args[0]);
    const Ran r = RunMeasured(dir, lab, args);
    EXPECT_EQ(r.Status, 0) << r.Err.substr(0, 400);
    EXPECT_EQ(r.Err.substr(0, first.size()), first);
    EXPECT_NE(r.Err.find(counted), std::string::npos) << r.Err.substr(r.Err.size() - 300);
    EXPECT_LT(r.Err.size(), 4000u);
    std::printf("%s: peak RSS %ld KiB\n", args.front().c_str(), r.PeakKiB);
    if (!kSanitized) {
      EXPECT_LT(r.PeakKiB, kPeakKiB);
    }
  }
}

TEST(BoundedErrors, AHugeLogWhoseLinesWereCutOffIsCheckedInLittleMemory) {
  support::TempDir dir;
  // Every other line cut off by a crash and chained past by the next one.
  std::FILE* log = std::fopen(dir.File("GRANULOG.LOG").c_str(), "w");
  ASSERT_NE(log, nullptr);
  const std::string time = "2025-03-07T14:05:09+01:00";
  const std::string cut = time + " sample-discarded lab=AB1 sha256=" + std::string(40, 'a');
  const std::string cut_digest = trail::Sha256Hex(cut);
  std::string prev(trail::kZeroDigest);
  long lines = 0;
  std::size_t bytes = 0;
  for (long seq = 1; bytes < (std::size_t{120} << 20); seq += 2) {
    const std::string whole = time + " sample-discarded lab=AB1 sha256=" + std::string(64, 'a') +
                              " seq=" + std::to_string(seq) + " prev=" + prev;
    // Line seq is whole; line seq+1 cut off; line seq+2 chains past it.
    const std::string text = whole + "\n" + cut + "\n";
    std::fwrite(text.data(), 1, text.size(), log);
    bytes += text.size();
    lines += 2;
    prev = cut_digest;
  }
  const std::string last = time + " run-end status=0 how=quit seq=" + std::to_string(lines + 1) +
                           " prev=" + cut_digest + "\n";
  std::fputs(last.c_str(), log);
  std::fclose(log);
  ++lines;

  const Ran r = RunMeasured(dir, dir.Path(), {"log", "verify"});
  EXPECT_EQ(r.Status, 1) << r.Err;
  EXPECT_EQ(r.Out.substr(0, r.Out.find('\n') + 1),
            "GRANULOG.LOG: line 2: cut off while it was written; the next line chains past it\n");
  EXPECT_NE(r.Out.find("GRANULOG.LOG: " + std::to_string((lines - 1) / 2 - 20) +
                       " more lines cut off, not named\n"),
            std::string::npos)
      << r.Out;
  EXPECT_NE(r.Out.find("GRANULOG.LOG: " + std::to_string(lines) +
                       " lines, chain intact past the lines cut off\n"),
            std::string::npos)
      << r.Out;
  std::printf("log verify: peak RSS %ld KiB\n", r.PeakKiB);
  if (!kSanitized) {
    EXPECT_LT(r.PeakKiB, kPeakKiB);
  }
}

}  // namespace
