// Child processes of a fault test: started with chosen standard streams,
// waited for with a deadline, and found among the descendants of a shell.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace faults {

// How long a test waits for the program to get somewhere.
inline constexpr auto kDeadline = std::chrono::seconds(30);

// Environment changes for a child: a value sets the variable, nullopt
// removes it; the rest of the test's environment is passed on.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

struct Spawned {
  std::string Program;
  std::string Dir;  // working folder
  EnvChanges Env;
  int Stdin = -1, Stdout = -1, Stderr = -1;  // descriptors given to the child
};

// Starts the program; throws std::runtime_error when it cannot.
pid_t Spawn(const Spawned& how);

// The child's exit status as a shell shows it (128 + signal for a signal
// death); nullopt after the deadline, when the child has been killed.
std::optional<int> WaitChild(pid_t pid, std::chrono::milliseconds deadline);

// The processes below `pid`, nearest first.
std::vector<pid_t> Descendants(pid_t pid);
// The process's command name ("" once it has gone).
std::string CommandName(pid_t pid);
// The paths the process's descriptors refer to.
std::vector<std::string> OpenPaths(pid_t pid);

// A pseudo-terminal pair, both ends closed with the object.
class Pty {
 public:
  Pty();
  ~Pty();
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;
  int Master() const { return master_; }
  int Slave() const { return slave_; }
  const std::string& SlaveName() const { return name_; }
  // Whatever the program wrote to the terminal, read without waiting.
  std::string Drain() const;

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string name_;
};

}  // namespace faults
