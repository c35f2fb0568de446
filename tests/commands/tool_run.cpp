/*
 * Each run starts a child with posix_spawn, sends its output to files in a temporary folder and
 * reads them back once the child has ended, so much output cannot block it as a full pipe would.
 * The public runners all end in Run. RunProgram gives it no extra variables and no deadline,
 * Granulog goes through RunProgram with the built program's path in front, and GranulogWithin
 * calls Run itself to pass both. Chromium leaves its time limit to the timeout program.
 */
#include "tool_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "support/tmux_session.h"

extern char** environ;

namespace tooltest {
namespace {

// A file that cannot be opened gives an empty string. Run relies on this when standard output went
// elsewhere and "out" was never created.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

namespace {

// Runs argv[0] in `dir` with `env` added to this process's environment;
// waits for its end (no longer than `deadline` when one is given).
Ran Run(const std::vector<std::string>& argv, const std::string& dir, const std::string& stdout_to,
        const std::map<std::string, std::string>& env,
        std::optional<std::chrono::milliseconds> deadline) {
  support::TempDir tmp;
  const std::string out = tmp.File("out"), err = tmp.File("err");
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // A child that reads its input meets the end of file at once instead of waiting at the terminal.
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  if (stdout_to.empty())
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  else
    posix_spawn_file_actions_addopen(&fa, 1, stdout_to.c_str(), O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // File actions are carried out in order: a relative `stdout_to` is opened from the caller's
  // folder, while a relative argv[0] is looked up from `dir`.
  posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> variables;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string v = *e;
    // An inherited variable that `env` also names is left out, so the child sees one value per
    // name.
    if (!env.contains(v.substr(0, v.find('=')))) variables.push_back(v);
  }
  for (const auto& [name, value] : env) variables.push_back(name + "=" + value);
  // Pointers are taken once `variables` is complete; a later push_back could move the strings they
  // point into.
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  Ran r;
  // args[0] is taken as a path, without a search on PATH. On failure Status keeps its -1.
  if (posix_spawn(&pid, args[0], &fa, nullptr, args.data(), envp.data()) != 0) {
    posix_spawn_file_actions_destroy(&fa);
    r.Err = "cannot start " + argv[0];
    return r;
  }
  posix_spawn_file_actions_destroy(&fa);
  int status = 0;
  struct rusage usage {};
  if (deadline) {
    // With WNOHANG wait4 returns 0 while the child runs, so the poll succeeds when the child has
    // been reaped.
    const bool ended = support::PollUntil(
        [&] { return ::wait4(pid, &status, WNOHANG, &usage) == pid; }, *deadline);
    if (!ended) {
      ::kill(pid, SIGKILL);
      r.Killed = true;
    }
    // SIGKILL does not reap the child; this second wait does, and fills in status and usage.
    if (!ended) ::wait4(pid, &status, 0, &usage);
  } else {
    // A signal to this process can interrupt the wait, which is then taken up again.
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
  }
  if (WIFEXITED(status)) r.Status = WEXITSTATUS(status);
  r.PeakKb = usage.ru_maxrss;
  r.Out = Slurp(out);
  r.Err = Slurp(err);
  return r;
}

std::vector<std::string> GranulogArgv(const std::vector<std::string>& args) {
  // The path is made absolute because the child changes to `dir` before the program is looked up.
  std::vector<std::string> argv = {std::filesystem::absolute(support::ProgramPath()).string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

}  // namespace

Ran RunProgram(const std::vector<std::string>& argv, const std::string& dir,
               const std::string& stdout_to) {
  return Run(argv, dir, stdout_to, {}, std::nullopt);
}

Ran Granulog(const std::vector<std::string>& args, const std::string& dir,
             const std::string& stdout_to) {
  return RunProgram(GranulogArgv(args), dir, stdout_to);
}

Ran GranulogWithin(const std::vector<std::string>& args, const std::string& dir,
                   const std::map<std::string, std::string>& env, std::chrono::seconds deadline) {
  return Run(GranulogArgv(args), dir, "", env, deadline);
}

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string d;
  while (std::getline(dirs, d, ':')) {
    const std::string p = d + "/" + name;
    if (::access(p.c_str(), X_OK) == 0) return p;
  }
  return {};
}

// When the time runs out, timeout ends chromium and exits with 124: the caller sees that in
// Status, while Killed stays false.
Ran Chromium(const std::string& chromium, const std::string& profile,
             const std::vector<std::string>& args, int seconds) {
  std::vector<std::string> argv = {"/usr/bin/timeout",
                                   std::to_string(seconds),
                                   chromium,
                                   "--headless",
                                   "--no-sandbox",
                                   "--disable-gpu",
                                   "--user-data-dir=" + profile,
                                   "--enable-logging=stderr",
                                   "--v=0"};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv);
}

}  // namespace tooltest
