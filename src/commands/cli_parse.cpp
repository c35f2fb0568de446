#include "cli_parse.h"

#include <cstdio>
#include <vector>

namespace commands {

std::optional<int> Parse(CLI::App& app, const Args& args) {
  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    std::fputs(app.help().c_str(), stdout);
    return kAllWell;
  } catch (const CLI::ParseError& e) {
    return UsageError(app, e.what());
  }
  return std::nullopt;
}

int UsageError(const CLI::App& app, const std::string& what) {
  std::fprintf(stderr, "granulog: %s\nTry '%s --help'.\n", what.c_str(), app.get_name().c_str());
  return kUsage;
}

}  // namespace commands
