// What a report's samples show together: a reference material's run
// against its certified size, and a replicate group whose runs do not agree.
#pragma once

#include <vector>

#include "report/report.h"
#include "settings/settings.h"

namespace commands {

// Adds to each drawn sample's warnings its reference material's verdict
// (the bench's reference line) and, when its lab number's runs in the
// selection fail their limits or have a pair of counts flagged, what
// failed. A sample that is not drawn gets none: its warnings already say
// that it has no statistics.
void CheckSamplesTogether(std::vector<report::ReportSample>& samples,
                          const settings::Settings& config);

}  // namespace commands
