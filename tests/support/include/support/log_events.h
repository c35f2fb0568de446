// The event names of an event log (GRANULOG.LOG), in order: the second word
// of each line, after its time.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace support {

inline std::vector<std::string> LogEvents(const std::string& log) {
  std::vector<std::string> names;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string time, name;
    words >> time >> name;
    names.push_back(name);
  }
  return names;
}

}  // namespace support
