// The class table of an archived sample as the statistics, the pictures and
// the reports read it.
#pragma once

#include <cstddef>

#include "archive/reader.h"
#include "state/run_state.h"

namespace archive {

// The class table of the sample as the statistics read it: the reported
// classes, each with its boundary and volume %. Unreadable is the first
// class group at which the table does not read whole (a boundary or a
// percentage that is not a number, or a group past the reported classes
// that is not 0 and 0), 0 when it does; Rows are then not the sample's.
struct ClassTable {
  state::ResultTable Rows{};
  std::size_t Unreadable = 0;
};
ClassTable ArchivedClassTable(const SampleValues& s);

}  // namespace archive
