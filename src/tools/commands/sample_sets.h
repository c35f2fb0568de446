// What the tools that look at samples together (merge, replicates, qc)
// share: their settings and archived samples as distributions.
#pragma once

#include <optional>
#include <string>

#include "archive/reader.h"
#include "settings/settings.h"
#include "statistics/distribution.h"

namespace commands {

// The settings in effect; each problem reported on stderr, then nothing.
std::optional<settings::Settings> ToolSettings();

// The archived class table of a sample as a distribution; nothing, with
// the reason in `problem`, when it does not read whole.
std::optional<statistics::Distribution> ArchivedDistribution(const archive::SampleValues& s,
                                                             std::string& problem);

// A class edge as text: a TA II boundary (held as a float) as the table
// writes it ("0.63"), any other size as the shortest text of its double.
std::string EdgeText(double um);

// A date and time of the archive as ISO 8601 ("2001-03-07T14:05:09"), or
// the stored texts when they do not read.
std::string IsoStamp(const archive::SampleValues& s);

}  // namespace commands
