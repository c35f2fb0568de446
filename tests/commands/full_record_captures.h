// Captures made from the demo capture with chosen values, and saved
// samples and kept blanks as the bench program leaves them, for the tests
// of the tools that read the whole record.
#pragma once

#include <map>
#include <string>

namespace fullrecordtest {

// The demo capture of the 200 um tube (or another of the source tree) with
// the values given by position (1..338) set, and every channel count not
// given set to 0 when `only_these_counts`.
std::string Capture(const std::map<int, std::string>& values, bool only_these_counts = true,
                    const std::string& demo_file = "demo/MSII.DAT");

// The values with the flags (7, 8) that make header entry 4 " Blank".
std::map<int, std::string> Blank(std::map<int, std::string> values);

// Keeps the record in the raw store of `folder` (as received from
// MSII.DAT); with a lab number the sample is analysed for the tube (200 um
// unless given), archived with the sample identifier and tied, as Save does
// at the bench; without, it is discarded.
void KeepInStore(const std::string& folder, const std::string& capture, const std::string& lab,
                 float tube = 200.0f, const std::string& sample_id = "");

// The whole of a file in the source tree.
std::string SourceFile(const std::string& path);

}  // namespace fullrecordtest
