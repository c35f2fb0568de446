/*
 * Finds the key file for the trail checks and reads it; a path given by the caller wins, so the
 * settings are loaded only without one.
 */
#include "trail_key_option.h"

#include <cstdio>
#include <exception>

#include "platform/platform.h"
#include "platform/trail_key.h"
#include "settings/settings.h"

namespace commands {

bool LoadTrailKey(const std::string& given, std::optional<std::string>& key) {
  std::string path = given;
  if (path.empty()) {
    platform::Files config_files;
    const settings::Loaded loaded = settings::Load(settings::ProcessEnvironment(), config_files);
    // Settings that fail to load count as naming no key.
    if (loaded.Ok()) path = loaded.Value.TrailKey;
  }
  if (path.empty()) return true;
  try {
    key = platform::ReadKeyFile(path);
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "granulog: %s\n", e.what());
    return false;
  }
}

}  // namespace commands
