// A 1 MB paste at a question, through the real terminal layer on a
// pseudo-terminal: the CPU time and the peak memory of the program that
// takes it, and how soon Ctrl+C typed after the paste ends that program.
//
// The program is granulog itself, in a scratch folder with the demo files,
// started on the slave side of a pty as its controlling terminal (so Ctrl+C
// goes through the line discipline as from a keyboard) and led through the
// start-up screens to the operator question, where the paste lands.
// Counters: cpu_s (user + system of the whole child run), peak_rss_MiB,
// break_ms (from writing Ctrl+C to the child's exit). The paste with
// argument 0 is empty: the figures of starting and ending alone.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "scratch_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kPasteBytes = 1 << 20;

// The text of a paste: lines of 79 characters, each ended by ENTER, or one
// line without an end (everything beyond the answer line's 255 characters
// then rings the bell and is dropped).
std::string PasteText(std::size_t bytes, bool lines) {
  std::string text;
  text.reserve(bytes);
  const std::string_view letters = "abcdefghijklmnopqrstuvwxyz0123456789 ";
  for (std::size_t i = 0; text.size() < bytes; ++i) {
    if (lines && i % 80 == 79)
      text.push_back('\r');
    else
      text.push_back(letters[i % letters.size()]);
  }
  return text;
}

// Reads everything the program writes to its terminal, so that it never
// blocks on output, and lets the caller wait for a text to appear.
class OutputDrain {
 public:
  explicit OutputDrain(int master) : master_(master), thread_([this] { Run(); }) {}
  ~OutputDrain() { thread_.join(); }
  // Waits until `text` appears after what an earlier wait found.
  bool WaitFor(std::string_view text, std::chrono::seconds deadline) {
    std::unique_lock<std::mutex> lock(mutex_);
    std::size_t found = std::string::npos;
    const bool seen = seen_.wait_for(lock, deadline, [&] {
      found = output_.find(text, from_);
      return found != std::string::npos;
    });
    if (seen) from_ = found + text.size();
    return seen;
  }
  // From here on the output is only drained, not kept.
  void StopKeeping() {
    const std::lock_guard<std::mutex> lock(mutex_);
    keep_ = false;
    output_.clear();
  }

 private:
  void Run() {
    char buffer[65536];
    for (;;) {
      ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;  // EIO: the program has ended
      const std::lock_guard<std::mutex> lock(mutex_);
      if (!keep_) continue;
      output_.append(buffer, static_cast<std::size_t>(n));
      seen_.notify_all();
    }
  }

  int master_;
  std::mutex mutex_;
  std::condition_variable seen_;
  std::string output_;
  std::size_t from_ = 0;
  bool keep_ = true;
  std::thread thread_;
};

struct PasteRun {
  double cpu_s = 0;
  double peak_rss_mib = 0;
  double paste_s = 0;
  double break_ms = 0;
  int exit_status = -1;
};

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::runtime_error("write to the pty failed");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The start-up screens: what each shows last, and the key that answers it.
struct Step {
  std::string_view shows, keys;
};
constexpr Step kToTheOperatorQuestion[] = {
    {"Press any key to continue", " "},
    {"By:", " "},
    {"Please enter 1,2,3", "3"},
    {"diagnostic listings", "\r"},
    {"printed output", "n\r"},
    {"hit 'RETURN'", "\r"},
    {"Operator Name", ""},
};

PasteRun RunPaste(const std::string& paste, const std::string& folder) {
  int master = -1;
  int slave = -1;
  struct winsize size {};
  size.ws_row = 25;
  size.ws_col = 80;
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0)
    throw std::runtime_error("openpty failed");
  pid_t child = ::fork();
  if (child == 0) {
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    ::dup2(slave, 0);
    ::dup2(slave, 1);
    ::dup2(slave, 2);
    ::close(master);
    ::close(slave);
    ::setenv("TERM", "xterm-256color", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::setenv("HOME", folder.c_str(), 1);  // no settings of the user's
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    ::execl(GRANULOG_PROGRAM, GRANULOG_PROGRAM, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(slave);
  PasteRun run;
  {
    OutputDrain drain(master);
    for (const Step& step : kToTheOperatorQuestion) {
      if (!drain.WaitFor(step.shows, std::chrono::seconds(10))) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(master);
        throw std::runtime_error("no \"" + std::string(step.shows) + "\" on the screen");
      }
      WriteAll(master, step.keys);
    }
    drain.StopKeeping();
    const auto start = Clock::now();
    WriteAll(master, paste);
    const auto pasted = Clock::now();
    WriteAll(master, "\x03");  // Ctrl+C
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    const auto ended = Clock::now();
    run.paste_s = std::chrono::duration<double>(pasted - start).count();
    run.break_ms = std::chrono::duration<double, std::milli>(ended - pasted).count();
    run.cpu_s = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.peak_rss_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }  // the drain ends with the program's last output
  ::close(master);
  return run;
}

// Argument 0: the size of the paste; argument 1: lines (1) or one line (0).
void BM_PasteAtQuestion(benchmark::State& state) {
  const std::string paste =
      PasteText(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  const bench::ScratchFolder scratch("bench_paste");
  for (const char* name : {"MS_LABEL.DAT", "MSII.DAT"})
    std::filesystem::copy_file(std::string(GRANULOG_DEMO) + "/" + name,
                               scratch.Path() + "/" + name);
  PasteRun last;
  double cpu = 0, rss = 0, brk = 0;
  for (auto _ : state) {
    last = RunPaste(paste, scratch.Path());
    if (last.exit_status != 130) {
      state.SkipWithError("the program did not end by the break key (status 130)");
      return;
    }
    state.SetIterationTime(last.paste_s);
    cpu += last.cpu_s;
    rss = std::max(rss, last.peak_rss_mib);
    brk = std::max(brk, last.break_ms);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["cpu_s"] = cpu / runs;
  state.counters["peak_rss_MiB"] = rss;
  state.counters["break_ms_max"] = brk;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

BENCHMARK(BM_PasteAtQuestion)
    ->ArgNames({"bytes", "lines"})
    ->Args({0, 1})
    ->Args({kPasteBytes, 1})
    ->Args({kPasteBytes, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
