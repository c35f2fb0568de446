// What the raw store, the event log and the files the tools write need
// beside the file seam (ports/files.h): the reason of a failure and a path
// inside a folder.
//
// Every failure of the seam is thrown as a std::system_error whose what()
// names the path ("RAW/MANIFEST.TXT: No space left on device").
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "ports/files.h"

namespace trail {

// The reason of a failure without the path it names ("No space left on
// device"), for messages that name the place themselves.
std::string FailureReason(const std::exception& e);

// `name` inside `folder`; the folder "." or "" leaves the name alone.
std::string PathIn(std::string_view folder, std::string_view name);

}  // namespace trail
