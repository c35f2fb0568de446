// The distribution of a sample's result table: the reported TA II classes,
// each row's lower boundary and volume %. A class ends where the next row's
// begins; the last ends at the next TaBounds boundary.
#pragma once

#include <cstddef>
#include <optional>

#include "state/run_state.h"
#include "statistics/distribution.h"

namespace statistics {

// The TaBounds index (from 1) of a size given as the archive stores a
// boundary (within 0.5 %); nullopt when it is none of them.
std::optional<std::size_t> TaBoundIndex(double um);

// A table read from a file, whose tube is not known: rows 1..16 are read up to the first with a
// lower boundary of 0 (the rows beyond the reported classes). A lower boundary must be one of the
// TaBounds diameters (as stored in the archive's five characters, within 0.5 %). below_pct and
// above_pct are volume % known to lie outside the reported classes (0 when not known). Throws
// DistributionError.
Distribution FromResultTable(const state::ResultTable& table, double below_pct = 0.0,
                             double above_pct = 0.0);

// A result table the analysis made for `tube`: rows 1..ReportedClasses()
// are the tube's classes, taken from its row of the tube table rather than
// found from the boundaries. Throws DistributionError.
Distribution FromResultTable(const state::ResultTable& table, const state::Tube& tube,
                             double below_pct = 0.0, double above_pct = 0.0);

}  // namespace statistics
