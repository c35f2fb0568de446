#include "printer_jobs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "posix_util.h"
#include "text/cp437.h"

extern char** environ;

namespace platform {
namespace {

std::string Reason(int error) { return std::strerror(error); }

// Holds SIGPIPE back for this thread while it writes to a pipe whose
// reader may have gone; one that a failed write raised is taken off again,
// so that the write only fails with EPIPE.
class PipeSignalHeld {
 public:
  PipeSignalHeld() {
    sigemptyset(&pipe_only_);
    sigaddset(&pipe_only_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_only_, &old_);
  }
  ~PipeSignalHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  PipeSignalHeld(const PipeSignalHeld&) = delete;
  PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

  // After a write failed with `error`.
  void Failed(int error) {
    if (error != EPIPE) return;
    struct timespec zero {};
    while (sigtimedwait(&pipe_only_, nullptr, &zero) < 0 && errno == EINTR) {
    }
  }

 private:
  sigset_t pipe_only_;
  sigset_t old_;
};

int WriteToPipe(int fd, std::string_view bytes) {
  PipeSignalHeld held;
  int error = WriteAll(fd, bytes);
  held.Failed(error);
  return error;
}

// Writes all of bytes to a descriptor that may be non-blocking, waiting
// for room beside the break key. 0, or the errno value of the failure
// (ETIMEDOUT: no room for stall_limit; EINTR: the break key).
int WriteWaiting(int fd, std::string_view bytes, const BreakSignal* brk,
                 std::chrono::milliseconds stall_limit) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return errno;
    // Only a printer that makes us wait is given up at the break key: a
    // file takes the last page of a run ended by Ctrl+C.
    if (brk != nullptr && brk->Pressed()) return EINTR;
    struct pollfd fds[2] = {{fd, POLLOUT, 0}, {brk != nullptr ? brk->Fd() : -1, POLLIN, 0}};
    int ready = ::poll(fds, 2, static_cast<int>(stall_limit.count()));
    if (ready == 0) return ETIMEDOUT;
    if (ready < 0 && errno != EINTR) return errno;
  }
  return 0;
}

std::string OpenFailure(const std::string& path, int error) {
  struct stat st {};
  if (error == ENXIO && ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
    return "no program reads from the pipe";
  return Reason(error);
}

}  // namespace

std::optional<std::string> AppendToFile(const std::string& path, std::string_view bytes,
                                        const BreakSignal* brk,
                                        std::chrono::milliseconds stall_limit) {
  UniqueFd fd(::open(path.c_str(),
                     O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644));
  if (fd.Get() < 0) return OpenFailure(path, errno);
  PipeSignalHeld held;
  if (int error = WriteWaiting(fd.Get(), bytes, brk, stall_limit)) {
    held.Failed(error);
    if (error == ETIMEDOUT)
      return "took nothing for " + std::to_string(stall_limit.count() / 1000) + " s";
    if (error == EINTR) return std::string("interrupted");
    return Reason(error);
  }
  if (::close(fd.Release()) != 0) return Reason(errno);
  return std::nullopt;
}

std::optional<std::string> FindOnPath(std::string_view program) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "/usr/bin:/bin";
  for (;;) {
    std::size_t colon = rest.find(':');
    std::string_view dir = rest.substr(0, colon);
    std::string candidate = std::string(dir.empty() ? "." : dir) + "/" + std::string(program);
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
    if (colon == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(colon + 1);
  }
}

std::optional<std::string> RunPrintJob(const std::string& lp_path, const std::string& queue,
                                       std::string_view text) {
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return "lp: " + Reason(errno);
  UniqueFd read_end(pipe_fds[0]);
  UniqueFd write_end(pipe_fds[1]);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, read_end.Get(), 0);
  // lp's own messages would land on the curses screen.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  // A fixed argument list: nothing the operator typed reaches lp's command
  // line; the queue comes from the settings, as the value of -d.
  std::string arg0 = "lp";
  std::string arg1 = "-s";
  std::string arg2 = "-d";
  std::string arg3 = queue;
  char* argv[] = {arg0.data(), arg1.data(), arg2.data(), arg3.data(), nullptr};
  if (queue.empty()) argv[2] = nullptr;
  pid_t pid = 0;
  int spawn_error = ::posix_spawn(&pid, lp_path.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawn_error != 0) return "lp: " + Reason(spawn_error);

  read_end.Reset();
  int write_error = WriteToPipe(write_end.Get(), text);
  write_end.Reset();
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return "lp: " + Reason(errno);
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
    return "lp: exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "lp: killed by signal " + std::to_string(WTERMSIG(status));
  if (write_error != 0) return "lp: " + Reason(write_error);
  return std::nullopt;
}

std::string PageAsUtf8(std::string_view page) {
  std::string text;
  text.reserve(page.size() * 2);
  for (char byte : page) {
    auto c = static_cast<unsigned char>(byte);
    if (c == '\r' || c == '\n' || c == '\f' || c == '\t')
      text += byte;
    else
      text += text::Utf8(text::Cp437ToUnicode(c));
  }
  return text;
}

}  // namespace platform
