// Every channel of a record's own analysis as rows: the margins, the count,
// the volume (count x the sphere volume of the channel's mid-diameter, as
// the size analysis takes it), the channel's volume % and the cumulative %;
// with a blank, what it took off.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "batch/formats.h"
#include "sample_preparation.h"
#include "statistics/distribution.h"

namespace commands {

struct ChannelRow {
  int Channel = 0;
  float LowerUm = 0, UpperUm = 0, MidUm = 0;
  float Count = 0;           // as analysed (net of the blank when one was taken off)
  double VolumeUm3 = 0;      // Count x SphereVol(MidUm), exact in double
  float VolumePct = 0;       // the analysis's own MsDiffVol
  double CumulativePct = 0;  // the volume of channels 1..Channel over the total, in %
  const fullrecord::ChannelNet* Blank = nullptr;  // with a blank
};

// Channels 1..NumChan of an analysed sample.
std::vector<ChannelRow> ChannelRows(const PreparedSample& p);

// What the analysis counted outside those rows: channel position 0 and the
// channels above NumChan (their count and volume), which its totals hold.
struct OutsideRows {
  float CountAtZero = 0;
  float CountAbove = 0;
  double VolumeAbove = 0;
};
OutsideRows Outside(const PreparedSample& p);

// The column names of the rows, with their units; the blank's columns
// with a blank.
std::vector<std::string> ChannelColumnNames(bool with_blank);
std::vector<batch::Value> ChannelValues(const ChannelRow& row, bool with_blank);

}  // namespace commands

namespace commands {

// The rows as a volume distribution for the statistics: channel 1, which
// begins at 0, and the channels above NumChan are the amounts finer and
// coarser than the measured range. Throws statistics::DistributionError
// when there is no volume.
statistics::Distribution ChannelDistribution(const PreparedSample& p);

}  // namespace commands
