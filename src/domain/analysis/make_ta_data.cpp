// The TA II conversion: channel counts apportioned to the size classes.
#include <array>
#include <cmath>

#include "analysis/size_analysis.h"

namespace analysis {

namespace {

constexpr int kClasses = state::kTaClasses;

using ld = long double;

float Stored(ld x) { return static_cast<float>(x); }

// The share of a channel's count that lies outside the class: the part of
// the width from `from` to `to`, over the width, times the count; the
// difference, width, quotient and product each stored in single precision.
float Outside(float from, float to, float lo_msi, float hi_msi, float count) {
  const float part = Stored(static_cast<ld>(to) - from);
  const float width = Stored(static_cast<ld>(hi_msi) - lo_msi);
  const float share = Stored(static_cast<ld>(part) / width);
  return Stored(static_cast<ld>(share) * count);
}

bool Finite(const TaClassTrace& c) {
  for (float x : {c.LoOut, c.HiOut, c.AfterLo, c.AfterHi, c.AfterOut, c.Final}) {
    if (!std::isfinite(x)) return false;
  }
  return true;
}

}  // namespace

std::optional<int> HoldingChannel(const state::ChannelTable& MsSize, float b, int from) {
  // A boundary equal to a margin belongs to the channel above it; channels
  // above NumChan have margin 0 and are never taken.
  for (int n = from; n <= state::kChannels; ++n) {
    if (MsSize[n] > b) return n;
  }
  return std::nullopt;
}

AbandonCause MakeTaData(const state::Tube& tube, const state::RawRecord& MsRaw,
                        const state::ChannelTable& MsSize, state::ClassTable& TaCount,
                        state::ClassTable& TaVolPct, TaTrace* trace) {
  // Every boundary of classes 3 to 16 needs a holding channel; found first
  // so that nothing is computed for data whose sizes end lower. The holding
  // channel of a higher boundary is never below that of a lower one (every
  // channel before the lower one's is at most the lower boundary), so one
  // walk up the channels finds them all.
  std::array<int, kClasses + 1> holding{};  // holding[i]: channel of class i's upper boundary
  int from = 1;
  for (int i = state::kFirstComputedClass - 1; i <= kClasses; ++i) {
    const float b = tube.UpperBound(i);
    if (i > state::kFirstComputedClass - 1 && b < tube.LowerBound(i)) from = 1;
    const std::optional<int> n = HoldingChannel(MsSize, b, from);
    if (!n) return AbandonCause::BoundaryBeyondSizes;
    holding[i] = from = *n;
  }

  TaTrace local;
  TaTrace& tr = trace ? *trace : local;
  tr = TaTrace{};
  tr.uDia = tube.LowerBound(state::kFirstComputedClass);

  state::ClassTable count{};  // classes 1 and 2 stay 0
  for (int i = state::kFirstComputedClass; i <= kClasses; ++i) {
    TaClassTrace& c = tr.Classes[i];
    c.TaLo = tube.LowerBound(i);
    c.TaHi = tube.UpperBound(i);

    const int j = holding[i - 1];
    c.j = static_cast<float>(j);
    c.Ms1Dat = MsRaw[state::kCountBase + j];
    c.LoMsiJ = MsSize[j - 1];
    c.HiMsiJ = MsSize[j];
    c.LoOut = Outside(c.LoMsiJ, c.TaLo, c.LoMsiJ, c.HiMsiJ, c.Ms1Dat);  // below the class

    const int k = holding[i];
    c.k = static_cast<float>(k);
    c.Ms2Dat = MsRaw[state::kCountBase + k];
    c.LoMsiK = MsSize[k - 1];
    c.HiMsiK = MsSize[k];
    c.HiOut = Outside(c.TaHi, c.HiMsiK, c.LoMsiK, c.HiMsiK, c.Ms2Dat);  // above the class

    float ta = c.Ms1Dat;
    c.AfterLo = ta;
    if (j < k) ta = Stored(static_cast<ld>(ta) + c.Ms2Dat);  // one channel counts once
    c.AfterHi = ta;
    ta = Stored(static_cast<ld>(ta) - (static_cast<ld>(c.LoOut) + c.HiOut));
    c.AfterOut = ta;
    for (int m = j + 1; m <= k - 1; ++m)
      ta = Stored(static_cast<ld>(ta) + MsRaw[state::kCountBase + m]);
    c.Final = ta;
    count[i] = ta;
    if (!Finite(c)) return AbandonCause::ClassesOutOfRange;
  }
  // Computed above, but beyond the tube's reported range.
  for (int i = tube.LastClass() + 1; i <= kClasses; ++i) count[i] = 0.0f;

  std::array<float, kClasses + 1> v{};
  double total = 0.0;
  for (int i = 1; i <= kClasses; ++i) {
    const ld hi = tube.UpperBound(i);
    const ld lo = tube.LowerBound(i);
    const float dm = Stored(hi - (hi - lo) / 2.0L);
    v[i] = SphereVol(dm);
    total = static_cast<double>(static_cast<ld>(total) + static_cast<ld>(count[i]) * v[i]);
  }
  tr.ClassVolTotal = total;
  if (!std::isfinite(total)) return AbandonCause::ClassesOutOfRange;
  if (total == 0.0) return AbandonCause::NoClassVolume;

  state::ClassTable pct{};
  for (int i = 1; i <= kClasses; ++i) {
    const float w = Stored(static_cast<ld>(count[i]) * v[i]);
    pct[i] = Stored(static_cast<ld>(w) / total * 100.0L);
    if (!std::isfinite(w) || !std::isfinite(pct[i])) return AbandonCause::ClassesOutOfRange;
  }
  for (int i = 1; i <= kClasses; ++i) {
    TaCount[i] = count[i];
    TaVolPct[i] = pct[i];
  }
  return AbandonCause::None;
}

}  // namespace analysis
