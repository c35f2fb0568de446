// The merge of two tubes on the instrument's channels, where both raw
// records are kept. Pure arithmetic on the two tubes' channel volumes; no
// I/O.
//
// Each tube's channels carry its own sizes (the margins of its record's
// settings). The merge takes the overlap and the middle that the merge of
// the classes found: the fine tube's channels below the middle, scaled by
// the ratio of the two tubes' channel volume in the overlap (coarse over
// fine, each as % of its own channels), and the coarse tube's channels from
// the middle up, renormalised to 100. A channel that the middle cuts is
// split there in proportion to diameter, as counts are taken to be spread
// evenly over a channel; so the fine tube's part ends and the coarse tube's
// begins exactly at the middle.
#pragma once

#include <vector>

#include "samplesets/merge.h"
#include "statistics/distribution.h"

namespace samplesets {

struct ChannelMerge {
  double FromUm = 0.0, ToUm = 0.0;  // the overlap, as the classes give it
  double MiddleUm = 0.0;
  // Each tube's channel volume between FromUm and ToUm, in % of all its
  // channels (inside and outside the measured range).
  double FineOverlapPct = 0.0, CoarseOverlapPct = 0.0;
  double ScaleFactor = 0.0;           // CoarseOverlapPct / FineOverlapPct
  std::vector<MergedClass> Channels;  // Amount in volume %
  statistics::Distribution Data;      // the channels, volume % summing to 100
};

// The amount of the classes between from_um and to_um, a class cut by
// either taken in proportion to the diameter inside. The amounts outside
// the classes (BelowRange, AboveRange) are at no known size and not taken.
double AmountBetween(const statistics::Distribution& d, double from_um, double to_um);

// Throws MergeError when either tube has no volume in the overlap.
ChannelMerge MergeChannels(const statistics::Distribution& fine,
                           const statistics::Distribution& coarse, const Merge& classes);

}  // namespace samplesets
