// Names of files in a folder, with the fallback for files copied from DOS
// disks whose names differ from ours only in case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The path of `name` inside `folder`; just the name for the folder ".".
std::string PathIn(const std::string& folder, std::string_view name);

// The name of an existing entry of `folder` equal to `name` but for the case
// of ASCII letters; nullopt when there is none (or the folder cannot be read).
std::optional<std::string> FindIgnoringCase(const std::string& folder, std::string_view name);

// `name` with its ASCII letters in upper case.
std::string UpperCase(std::string_view name);

}  // namespace platform
