// Runs a program to its end with its output caught, as a shell user would.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace tooltest {

struct Ran {
  int Status = -1;  // the exit status; -1 when it did not exit normally
  std::string Out, Err;
  long PeakKb = 0;      // the program's peak resident memory (ru_maxrss), in KiB
  bool Killed = false;  // it outlived its deadline and was killed
};

// argv[0] is the program's path; `dir` the working folder. With `stdout_to`
// the program's standard output is that file (opened for writing, never
// created), and Out stays empty.
Ran RunProgram(const std::vector<std::string>& argv, const std::string& dir = ".",
               const std::string& stdout_to = "");

// The built granulog with these arguments.
Ran Granulog(const std::vector<std::string>& args, const std::string& dir = ".",
             const std::string& stdout_to = "");

// The built granulog with these arguments and these variables added to the
// environment; killed (Killed) when it has not ended after `deadline`.
Ran GranulogWithin(const std::vector<std::string>& args, const std::string& dir,
                   const std::map<std::string, std::string>& env, std::chrono::seconds deadline);

// The first program of that name on PATH, or empty.
std::string FindOnPath(const std::string& name);

// Headless chromium (the program at `chromium`, its profile in the folder
// `profile`) with these arguments, its console logged on stderr, given at
// most `seconds` to finish.
Ran Chromium(const std::string& chromium, const std::string& profile,
             const std::vector<std::string>& args, int seconds = 120);

}  // namespace tooltest
