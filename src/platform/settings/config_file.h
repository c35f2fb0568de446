// One configuration file: `key = value` lines, blank lines and comments.
#pragma once

#include <string>
#include <vector>

#include "ports/files.h"

namespace settings {

struct Assignment {
  int Line = 0;
  std::string Key;  // lower case
  std::string Value;
};

// A problem and the line it is on (0: the whole file).
struct LineProblem {
  int Line = 0;
  std::string Message;  // "PATH:LINE: what", or "PATH: reason"
};

struct FileText {
  bool Found = false;  // false when the file (or its folder) does not exist
  std::vector<Assignment> Assignments;
  // Lines that are not assignments, and a file that cannot be read.
  std::vector<LineProblem> Problems;
};

// Reads the file at path. A line is `key = value`, blanks around either
// allowed; a line beginning with # (or ;) is a comment, and so is the rest
// of a line from a # after a blank. A value may stand in double quotes.
FileText ReadConfigFile(ports::FileSystem& files, const std::string& path);

// text in single quotes, control characters as \xNN, for messages.
std::string Quoted(const std::string& text);

}  // namespace settings
