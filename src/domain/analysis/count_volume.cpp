// Total count, total volume and the differential volume percentages.
#include <array>
#include <cmath>

#include "analysis/size_analysis.h"

namespace analysis {

float MidDiameter(const state::ChannelTable& MsSize, int i) {
  const long double hi = MsSize[i];
  const long double lo = MsSize[i - 1];
  // Halving is exact in binary: a product by 0.5 is the quotient by 2, only cheaper.
  return static_cast<float>(hi - (hi - lo) * 0.5L);  // arithmetic mean, rounded once
}

Totals CountVolume(const state::RawRecord& MsRaw, const state::ChannelTable& MsSize,
                   state::ChannelTable& MsDiffVol) {
  Totals t;
  for (int i = 1; i <= state::kChannels; ++i) MsDiffVol[i] = 0.0f;

  // Each channel's particle volume, worked out once for both passes. A
  // channel without particles (often half of them) adds a zero of a known
  // sign to the total and has a share of zero: when its volume is surely
  // finite (0 x infinity would be no number), any finite volume of the same
  // sign gives the same bits, and 1 needs no computing.
  std::array<float, state::kChannels + 1> volume;  // 1..256 written before they are read
  for (int i = 1; i <= state::kChannels; ++i) {
    const float mid = MidDiameter(MsSize, i);
    volume[i] = MsRaw[state::kCountBase + i] == 0.0f && std::fabs(mid) < 1e12f
                    ? std::copysign(1.0f, mid)
                    : SphereVol(mid);
  }

  // Position 0 (the last header value) counts, but has no size and no volume.
  // The count is summed in extended precision and stored in single; the
  // single-precision sum itself gives the same bits (rounding twice, first
  // to 64 bits and then to 24, can differ from rounding once only when the
  // first has fewer than 2 x 24 + 2 bits), without the trip through the
  // extended registers and memory at every channel.
  for (int i = 0; i <= state::kChannels; ++i) {
    const float c = MsRaw[state::kCountBase + i];
    t.TotCount += c;
    // The product of two floats is exact in double.
    if (i > 0) t.TotVol = ExtendedSum(t.TotVol, static_cast<double>(c) * volume[i]);
  }
  if (!std::isfinite(t.TotCount)) {
    t.Cause = AbandonCause::CountsOutOfRange;
    return t;
  }
  if (!std::isfinite(t.TotVol)) {
    t.Cause = AbandonCause::VolumeOutOfRange;
    return t;
  }
  if (t.TotVol == 0.0) {
    t.Cause = AbandonCause::NoVolume;
    return t;
  }

  state::ChannelTable pct;  // 1..256 written before they are read
  for (int i = 1; i <= state::kChannels; ++i) {
    const float c = MsRaw[state::kCountBase + i];
    // Stored in single precision. The product of two floats is exact in
    // double as in extended, so either rounds it once to the same float.
    const float w = static_cast<float>(static_cast<double>(c) * volume[i]);
    // A zero share is a zero of the quotient's sign, without the division.
    pct[i] = w == 0.0f ? (std::signbit(t.TotVol) ? -w : w)
                       : static_cast<float>(static_cast<long double>(w) / t.TotVol * 100.0L);
    if (!std::isfinite(w) || !std::isfinite(pct[i])) {
      t.Cause = AbandonCause::VolumeOutOfRange;
      return t;
    }
  }
  for (int i = 1; i <= state::kChannels; ++i) MsDiffVol[i] = pct[i];
  return t;
}

}  // namespace analysis
