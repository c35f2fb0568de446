// The layers: the system file, the user's file, the environment.
#include <algorithm>
#include <cstdlib>

#include "config_file.h"
#include "settings/settings.h"

namespace settings {
namespace {

constexpr const char* kSystemFile = "/etc/granulog.conf";
// Replaces the system file's path; only the tests set it.
constexpr const char* kSystemFileForTests = "GRANULOG_TEST_SYSTEM_CONFIG";

std::string KeyList() {
  std::string list;
  for (const Key& k : Keys()) list += (list.empty() ? "" : ", ") + std::string(k.Name);
  return list;
}

// Applies one value; the problem when it cannot be used (`named` names it
// there), else `origin` is kept as the value's.
std::optional<std::string> Apply(Loaded& l, std::size_t key, const std::string& value,
                                 const std::string& named, std::string origin) {
  if (std::optional<std::string> why = Keys()[key].Apply(value, l.Value))
    return named + ": bad value " + Quoted(value) + " (" + *why + ")";
  l.Origins[key] = std::move(origin);
  return std::nullopt;
}

void ApplyFile(Loaded& l, ports::FileSystem& files, const std::string& path) {
  FileText f = ReadConfigFile(files, path);
  l.Files.push_back({path, f.Found});
  for (const Assignment& a : f.Assignments) {
    const std::string where = path + ":" + std::to_string(a.Line);
    std::size_t key = 0;
    while (key < Keys().size() && Keys()[key].Name != a.Key) ++key;
    if (key == Keys().size()) {
      f.Problems.push_back(
          {a.Line, where + ": unknown key " + Quoted(a.Key) + " (the keys are " + KeyList() + ")"});
    } else if (std::optional<std::string> problem =
                   Apply(l, key, a.Value, where + ": " + a.Key, where)) {
      f.Problems.push_back({a.Line, *problem});
    }
  }
  // In the order of the file's lines.
  std::stable_sort(f.Problems.begin(), f.Problems.end(),
                   [](const LineProblem& a, const LineProblem& b) { return a.Line < b.Line; });
  for (LineProblem& p : f.Problems) l.Problems.push_back(std::move(p.Message));
}

}  // namespace

Environment ProcessEnvironment() {
  return [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

std::vector<std::string> ConfigPaths(const Environment& env) {
  std::vector<std::string> paths;
  const std::optional<std::string> system = env(kSystemFileForTests);
  paths.push_back(system && !system->empty() ? *system : kSystemFile);
  // A relative XDG_CONFIG_HOME is to be ignored.
  const std::optional<std::string> xdg = env("XDG_CONFIG_HOME");
  const std::optional<std::string> home = env("HOME");
  if (xdg && xdg->starts_with('/'))
    paths.push_back(*xdg + "/granulog/granulog.conf");
  else if (home && !home->empty())
    paths.push_back(*home + "/.config/granulog/granulog.conf");
  return paths;
}

Loaded Load(const Environment& env, ports::FileSystem& files) {
  Loaded l;
  l.Origins.assign(Keys().size(), "default");
  for (const std::string& path : ConfigPaths(env)) ApplyFile(l, files, path);
  for (std::size_t key = 0; key < Keys().size(); ++key) {
    const std::string variable(Keys()[key].Variable);
    const std::optional<std::string> value = env(variable);
    // An empty variable counts as unset, as it always has.
    if (!value || value->empty()) continue;
    if (std::optional<std::string> problem =
            Apply(l, key, *value, "environment: " + variable, "environment " + variable))
      l.Problems.push_back(*problem);
  }
  return l;
}

}  // namespace settings
