// The archive's logic tests use the one in-memory folder of the test
// support, with its fault plan, under the name they know.
#pragma once

#include "support/memory_folder.h"

namespace results_test {

using MemoryFiles = support::MemoryFolder;

}  // namespace results_test
