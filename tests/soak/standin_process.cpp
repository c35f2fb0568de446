#include "standin_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace soak {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Reads the first line the child writes, until the deadline; "" when it
// closes its output first.
std::string FirstLine(int fd, std::chrono::milliseconds deadline) {
  std::string line;
  const auto end = Clock::now() + deadline;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left <= 0ms) return "";
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char c;
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return "";
    if (c == '\n') return line;
    line += c;
  }
}

}  // namespace

std::string StandinPath() {
  const char* env = std::getenv("GRANULOG_STANDIN");
  if (env != nullptr && *env != '\0') return env;
  return GRANULOG_STANDIN_BINARY;
}

Standin::Standin(const std::vector<std::string>& args, const std::string& log_path) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const std::string program = StandinPath();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The test's own blocked signals (none are expected) must not reach the child.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
  const int rc = ::posix_spawn(&pid_, program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(out[1]);
  if (rc != 0) {
    ::close(out[0]);
    pid_ = -1;
    throw std::runtime_error(program + ": " + std::strerror(rc));
  }
  slave_path_ = FirstLine(out[0], 20s);
  ::close(out[0]);  // the stand-in ignores SIGPIPE
}

Standin::~Standin() {
  if (pid_ < 0 || status_) return;
  Signal(SIGTERM);
  if (WaitExit(10s)) return;
  Signal(SIGKILL);
  WaitExit(10s);
}

void Standin::Signal(int sig) const {
  if (pid_ > 0 && !status_) ::kill(pid_, sig);
}

std::optional<int> Standin::WaitExit(std::chrono::milliseconds deadline) {
  const auto end = Clock::now() + deadline;
  while (!status_) {
    int st = 0;
    const pid_t r = ::waitpid(pid_, &st, WNOHANG);
    if (r == pid_) {
      status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    } else if (r < 0 && errno != EINTR) {
      return std::nullopt;
    } else if (Clock::now() >= end) {
      return std::nullopt;
    } else {
      std::this_thread::sleep_for(5ms);  // polling the child with a deadline
    }
  }
  return status_;
}

Watchdog::Watchdog(std::chrono::seconds quiet_limit) {
  thread_ = std::thread([this, quiet_limit] { Watch(quiet_limit); });
}

Watchdog::~Watchdog() {
  {
    std::lock_guard lock(mutex_);
    done_ = true;
  }
  cv_.notify_all();
  thread_.join();
}

void Watchdog::Progress() {
  {
    std::lock_guard lock(mutex_);
    ++progress_;
  }
  cv_.notify_all();
}

void Watchdog::Watch(std::chrono::seconds quiet_limit) {
  std::unique_lock lock(mutex_);
  for (;;) {
    const long seen = progress_;
    if (cv_.wait_for(lock, quiet_limit, [&] { return done_ || progress_ != seen; })) {
      if (done_) return;
      continue;
    }
    fired_ = true;
    std::fprintf(stderr,
                 "watchdog: no progress for %lld s after step %ld; pressing the break key\n",
                 static_cast<long long>(quiet_limit.count()), seen);
    ::kill(::getpid(), SIGINT);
    if (cv_.wait_for(lock, 10s, [&] { return done_; })) return;
    std::fprintf(stderr, "watchdog: the test still blocks; aborting\n");
    std::abort();
  }
}

}  // namespace soak
