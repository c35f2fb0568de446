/*
 * Turns one analysed sample into rows, one per channel, and into the flat lists of names and
 * values that reports print. ChannelRows covers channels 1 to NumChan and Outside covers position
 * 0 and the positions above, so a report needs both to account for the totals. ChannelColumnNames
 * and ChannelValues are parallel lists paired by index: a column added to one must be added at the
 * same place in the other. Rows may point into the sample's blank data, so the sample must outlive
 * them.
 */
#include "channel_rows.h"

#include "analysis/size_analysis.h"

namespace commands {
namespace {

float CountAt(const PreparedSample& p, int position) {
  return p.Record.MsRaw[static_cast<std::size_t>(state::kCountBase + position)];
}

}  // namespace

std::vector<ChannelRow> ChannelRows(const PreparedSample& p) {
  const analysis::SizeResult& sizes = p.Result.Sample.Sizes;
  const int channels = static_cast<int>(sizes.Settings.NumChan);
  std::vector<ChannelRow> rows;
  double running = 0;
  for (int i = 1; i <= channels; ++i) {
    const auto n = static_cast<std::size_t>(i);
    ChannelRow r;
    r.Channel = i;
    // MsSize holds margins, not channels: channel 3 runs from entry 2 to entry 3, and neighbours
    // share a margin.
    r.LowerUm = sizes.MsSize[n - 1];
    r.UpperUm = sizes.MsSize[n];
    r.MidUm = analysis::MidDiameter(sizes.MsSize, i);
    r.Count = CountAt(p, i);
    // A product of two floats is exact in double, as the total takes it.
    r.VolumeUm3 = static_cast<double>(r.Count) * static_cast<double>(analysis::SphereVol(r.MidUm));
    // Each row's sum includes the row itself. With volumes 30 and 50 and a total of 100 the rows
    // read 30 % and 80 %; the missing 20 % lies above NumChan.
    running = analysis::ExtendedSum(running, r.VolumeUm3);
    r.VolumePct = sizes.MsDiffVol[n];
    r.CumulativePct = running / sizes.Volumes.TotVol * 100.0;
    if (p.Blank) r.Blank = &p.Blank->Subtraction.Channels[n];
    rows.push_back(r);
  }
  return rows;
}

OutsideRows Outside(const PreparedSample& p) {
  const analysis::SizeResult& sizes = p.Result.Sample.Sizes;
  OutsideRows o;
  o.CountAtZero = CountAt(p, 0);
  // When NumChan equals kChannels the loop does not run and the amounts above stay 0.
  for (int i = static_cast<int>(sizes.Settings.NumChan) + 1; i <= state::kChannels; ++i) {
    const float c = CountAt(p, i);
    o.CountAbove += c;
    o.VolumeAbove +=
        static_cast<double>(c) *
        static_cast<double>(analysis::SphereVol(analysis::MidDiameter(sizes.MsSize, i)));
  }
  return o;
}

std::vector<std::string> ChannelColumnNames(bool with_blank) {
  std::vector<std::string> names = {"channel", "lower_um",   "upper_um",   "mid_um",
                                    "count",   "volume_um3", "volume_pct", "cumulative_pct"};
  if (with_blank)
    for (const char* n : {"sample_count", "blank_count", "scaled_blank_count", "detection_limit",
                          "below_detection_limit", "negative_set_to_0"})
      names.emplace_back(n);
  return names;
}

std::vector<batch::Value> ChannelValues(const ChannelRow& r, bool with_blank) {
  std::vector<batch::Value> v = {static_cast<long long>(r.Channel),
                                 r.LowerUm,
                                 r.UpperUm,
                                 r.MidUm,
                                 r.Count,
                                 r.VolumeUm3,
                                 r.VolumePct,
                                 r.CumulativePct};
  if (with_blank && r.Blank) {
    v.emplace_back(r.Blank->Count);
    v.emplace_back(r.Blank->BlankCount);
    v.emplace_back(r.Blank->ScaledBlank);
    v.emplace_back(r.Blank->DetectionLimit);
    // The explicit std::string makes the value hold text, which JsonReport looks for to write a
    // boolean.
    v.emplace_back(std::string(r.Blank->BelowLimit ? "yes" : "no"));
    v.emplace_back(std::string(r.Blank->WasNegative ? "yes" : "no"));
  }
  return v;
}

}  // namespace commands

namespace commands {

statistics::Distribution ChannelDistribution(const PreparedSample& p) {
  std::vector<statistics::SizeClass> classes;
  double below = 0;
  for (const ChannelRow& r : ChannelRows(p)) {
    if (r.LowerUm <= 0)
      below += r.VolumeUm3;
    else
      classes.push_back({r.LowerUm, r.UpperUm, r.VolumeUm3});
  }
  return statistics::MakeDistribution(statistics::Basis::Volume, std::move(classes), below,
                                      Outside(p).VolumeAbove);
}

}  // namespace commands
