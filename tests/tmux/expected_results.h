// What a run on a capture file must show, print and archive, worked out
// here from the capture's bytes with plain arithmetic of our own, apart from
// the program's code: the TA II classes, the result rows, the printed page
// and the archive record.
#pragma once

#include <string>
#include <vector>

#include "run_driver.h"

namespace wholerun {

struct ClassResult {
  int cls;      // TA class number
  float lower;  // its lower boundary, microns
  float vol;    // volume percentage, renormalised over the reported classes
  float pop;    // apportioned population
};

// The instrument's 256 channels of a capture (index 0..256): the upper
// margins, the counts, each channel's share of the volume in percent, and
// the totals of the summary.
struct Channels {
  std::vector<float> margin, count;
  std::vector<double> volume_pct;
  double total_count = 0, total_volume = 0;
};
Channels ExpectedChannels(const std::string& capture);

// The reported classes of a capture record measured with the given tube
// (30 or 200): classes 3..14 or 3..16.
std::vector<ClassResult> ExpectedClasses(const std::string& capture, int tube);

// A non-negative number as its 7-digit text: leading blank, no trailing one
// (" 43970.84", " .8123457", " 200").
std::string NumberText(double v);

// v with the given decimals, a half rounded up (as templates round), right
// aligned in width.
std::string Fixed(double v, int width, int decimals);

// One result row as the screen and the printer show it (43 characters).
std::string ResultRow(const ClassResult& c);
// "<40 blanks>Total Population = <number> " (the sum in class order).
std::string TotalLine(const std::vector<ClassResult>& classes);

// The seven lines of the report header (the seventh is empty).
std::vector<std::string> HeaderLines(const Shown& v);
// Printer bytes (CR LF line ends) of the header block, and of the result
// block with its form feed.
std::string PrintedHeader(const Shown& v);
std::string PrintedResults(const Shown& v, const std::vector<ClassResult>& classes);

// How a volume percentage is archived: four characters after the sign
// position of its 7-digit number text, an exponent form written out as a
// plain decimal first (.04828564 as ".048"), or, as the writer did before,
// kept as it stands (" 4.828564E-02" as "4.82").
enum class PercentRule { Plain, OldCut };
std::string ArchivedPercent(double v, PercentRule rule);

// The archive's pieces: the 9-byte index entry and the 254-byte record
// stamped with the pinned clock.
std::string IndexEntry(const Shown& v);
std::string SampleRecord(const Shown& v, const std::vector<ClassResult>& classes,
                         PercentRule rule = PercentRule::Plain);

}  // namespace wholerun
