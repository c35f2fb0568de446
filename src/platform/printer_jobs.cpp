#include "printer_jobs.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "console/cp437.h"
#include "posix_util.h"

extern char** environ;

namespace platform {
namespace {

std::string Reason(int error) { return std::strerror(error); }

// Writes to a pipe whose reader may have gone: SIGPIPE is held back for
// this thread and any one it raised is taken off again, so the write only
// fails with EPIPE.
int WriteToPipe(int fd, std::string_view bytes) {
  sigset_t pipe_only, old;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_only, &old);
  int error = WriteAll(fd, bytes);
  if (error == EPIPE) {
    struct timespec zero {};
    while (sigtimedwait(&pipe_only, nullptr, &zero) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return error;
}

}  // namespace

std::optional<std::string> AppendToFile(const std::string& path, std::string_view bytes) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644));
  if (fd.Get() < 0) return Reason(errno);
  if (int error = WriteAll(fd.Get(), bytes)) return Reason(error);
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
      text += console::Utf8(console::Cp437ToUnicode(c));
  }
  return text;
}

}  // namespace platform
