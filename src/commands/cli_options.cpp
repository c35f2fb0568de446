#include "cli_options.h"

#include <cstdio>

namespace commands {

std::optional<int> ParseOptions(CLI::App& app, const Args& args) {
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    std::fputs(app.help().c_str(), stdout);
    return kAllWell;
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "granulog: %s: %s\nTry 'granulog help %s'.\n", app.get_name().c_str(),
                 e.what(), app.get_name().c_str());
    return kUsage;
  }
  return std::nullopt;
}

}  // namespace commands
