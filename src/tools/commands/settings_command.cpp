// `granulog settings`: the settings the bench program would start with,
// each with the place its value came from, written as a configuration
// file; or the problems that would keep it from starting.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <string>

#include "cli_options.h"
#include "command_functions.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "trail/line_format.h"

namespace commands {

int RunSettings(const Args& args) {
  CLI::App app(
      "Shows the settings in effect: /etc/granulog.conf, then the user's\n"
      "granulog.conf, then the environment. Each line is a key = value line of\n"
      "the configuration file, with the place its value came from. Exit status\n"
      "1 when a setting cannot be used (each problem is named on stderr).",
      "granulog settings");
  if (std::optional<int> status = ParseOptions(app, args)) return *status;

  platform::Files config_files;

  const settings::Loaded loaded = settings::Load(settings::ProcessEnvironment(), config_files);
  if (!loaded.Ok()) {
    for (const std::string& problem : loaded.Problems)
      std::fprintf(stderr, "granulog: %s\n", trail::ShownText(problem).c_str());
    return kProblem;
  }
  // Values, paths and places come from files and the environment: each is
  // shown as the terminal may show it.
  for (const settings::ConfigFile& f : loaded.Files)
    std::printf("# %s: %s\n", trail::ShownText(f.Path).c_str(), f.Read ? "read" : "not present");
  const std::vector<settings::Key>& keys = settings::Keys();
  for (std::size_t k = 0; k < keys.size(); ++k) {
    std::string line =
        std::string(keys[k].Name) + " = " + trail::ShownText(keys[k].Show(loaded.Value));
    line.resize(std::max<std::size_t>(line.size() + 2, 32), ' ');
    std::printf("%s# %s\n", line.c_str(), trail::ShownText(loaded.Origins[k]).c_str());
  }
  return kAllWell;
}

}  // namespace commands
