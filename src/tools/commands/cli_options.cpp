/*
 * Wraps CLI11 so that help and errors come out in this program's own wording and end in its own
 * statuses. ParseOptions sends parse errors through UsageError, including those raised by a check
 * such as CheckTube.
 */
#include "cli_options.h"

#include <cstdio>
#include <cstdlib>

#include "state/ta_classes.h"

namespace commands {
namespace {

// The subcommand's name as typed after "granulog".
std::string ToolName(const CLI::App& app) {
  std::string name = app.get_name();
  if (name.rfind("granulog ", 0) == 0) name.erase(0, 9);
  return name;
}

}  // namespace

std::optional<int> ParseOptions(CLI::App& app, const Args& args) {
  // CLI11 takes the arguments of a vector from its back, so they must be handed over last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // The usage line names the program as it is typed.
    std::string help = app.help();
    const std::string usage = "Usage: " + app.get_name();
    if (const auto at = help.find(usage); at != std::string::npos)
      help.replace(at, usage.size(), "Usage: granulog " + ToolName(app));
    std::fputs(help.c_str(), stdout);
    return kAllWell;
  } catch (const CLI::ParseError& e) {
    return UsageError(app, e.what());
  }
  return std::nullopt;
}

std::string CheckTube(const std::string& text) {
  char* end = nullptr;
  const double d = std::strtod(text.c_str(), &end);
  // The whole text must be a number: "30x" stops at the x, and an empty text leaves end at its
  // start.
  if (end == text.c_str() || *end != '\0' || state::FindTube(d) == nullptr)
    return "must be " + state::TubeChoices();
  return {};
}

int UsageError(const CLI::App& app, const std::string& what) {
  const std::string name = ToolName(app);
  std::fprintf(stderr, "granulog: %s: %s\nTry 'granulog help %s'.\n", name.c_str(), what.c_str(),
               name.c_str());
  return kUsage;
}

}  // namespace commands
