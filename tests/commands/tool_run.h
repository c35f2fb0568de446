// Runs a program to its end with its output caught, as a shell user would.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tooltest {

struct Ran {
  int Status = -1;  // the exit status; -1 when it did not exit normally
  std::string Out, Err;
};

// argv[0] is the program's path; `dir` the working folder. With `stdout_to`
// the program's standard output is that file (opened for writing, never
// created), and Out stays empty.
Ran RunProgram(const std::vector<std::string>& argv, const std::string& dir = ".",
               const std::string& stdout_to = "");

// The built granulog with these arguments.
Ran Granulog(const std::vector<std::string>& args, const std::string& dir = ".",
             const std::string& stdout_to = "");

// The first program of that name on PATH, or empty.
std::string FindOnPath(const std::string& name);

// Headless chromium (the program at `chromium`, its profile in the folder
// `profile`) with these arguments, its console logged on stderr, given at
// most `seconds` to finish.
Ran Chromium(const std::string& chromium, const std::string& profile,
             const std::vector<std::string>& args, int seconds = 120);

}  // namespace tooltest
