// What the tools that judge replicate runs (replicates, report) share: how
// a sample finds its group, the count a run's kept record gives, and the
// words for what failed.
#pragma once

#include <optional>
#include <string>

#include "archive/reader.h"
#include "samplesets/replicates.h"
#include "saved_samples.h"

namespace commands {

// The lab number (by_lab) or the sample identifier that the sample's group
// shares, in UTF-8 without leading blanks; empty when the field is blank.
std::string GroupKey(const archive::SampleValues& s, bool by_lab);

// The total count of the raw record kept of the sample; none when none is.
std::optional<double> KeptCount(const std::string& folder, const SavedSample& s);

// "counts of samples 4 and 5 differ by 812, more than 3 x sqrt(N1 + N2) =
// 120.3": a pair whose counts disagree, named by the two samples.
std::string CountPairText(const samplesets::CountPair& p, const std::string& first,
                          const std::string& second);

// "D50 CV 6.21 % over 3 %, D90 CV 5.40 % over 5 %": the measures that fail
// their limits; empty when none does.
std::string FailedMeasuresText(const samplesets::GroupResult& r);

}  // namespace commands
