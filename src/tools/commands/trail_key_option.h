// The trail's key for the tools that check the trail: the file --key
// names, else the one the trail_key setting names.
#pragma once

#include <optional>
#include <string>

namespace commands {

// Sets `key` from the file `given`, else from the setting's; leaves it
// unset when neither names one. False when a key file cannot be used
// (said on stderr).
bool LoadTrailKey(const std::string& given, std::optional<std::string>& key);

}  // namespace commands
