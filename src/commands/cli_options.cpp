#include "cli_options.h"

#include <cstdio>

namespace commands {

std::optional<int> ParseOptions(CLI::App& app, const Args& args) {
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // The usage line names the program as it is typed.
    std::string help = app.help();
    const std::string usage = "Usage: " + app.get_name();
    if (const auto at = help.find(usage); at != std::string::npos)
      help.replace(at, usage.size(), "Usage: granulog " + app.get_name());
    std::fputs(help.c_str(), stdout);
    return kAllWell;
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "granulog: %s: %s\nTry 'granulog help %s'.\n", app.get_name().c_str(),
                 e.what(), app.get_name().c_str());
    return kUsage;
  }
  return std::nullopt;
}

}  // namespace commands
