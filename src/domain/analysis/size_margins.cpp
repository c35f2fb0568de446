// Channel size margins from the instrument's settings.
#include <cmath>

#include "analysis/size_analysis.h"
#include "text/text_rules.h"

namespace analysis {

namespace {

// ApCurrent x Gain, stored in single precision before its root is taken.
float CurrentGain(const HeaderSettings& s) {
  return static_cast<float>(static_cast<long double>(s.ApCurrent) *
                            static_cast<long double>(s.Gain));
}

}  // namespace

HeaderSettings ReadSettings(const state::TextTable& MsHdr) {
  // The settings come back from the decoded texts, as rounded by their
  // number texts; " Not Set" reads as 0.
  HeaderSettings s;
  s.Kc = static_cast<float>(text::TextToNumber(MsHdr[6]));
  s.NumChan = static_cast<float>(text::TextToNumber(MsHdr[17]));
  s.ApCurrent = static_cast<float>(text::TextToNumber(MsHdr[10]));
  s.Gain = static_cast<float>(text::TextToNumber(MsHdr[11]));
  return s;
}

AbandonCause CheckSettings(const HeaderSettings& s) {
  if (!std::isfinite(s.Kc) || !std::isfinite(s.NumChan) || !std::isfinite(s.ApCurrent) ||
      !std::isfinite(s.Gain)) {
    return AbandonCause::SizesOutOfRange;
  }
  if (s.NumChan == 0.0f) return AbandonCause::NoChannels;
  const long long channels = text::RoundHalfEven(s.NumChan);
  if (s.NumChan < 0.0f || channels < 1 || channels > state::kChannels) {
    return AbandonCause::BadChannelCount;
  }
  const float product = CurrentGain(s);
  if (!(product > 0.0f)) return AbandonCause::NoCurrentGain;
  if (!std::isfinite(product)) return AbandonCause::SizesOutOfRange;
  return AbandonCause::None;
}

HeaderSettings SizeMargins(const state::TextTable& MsHdr, state::ChannelTable& MsSize) {
  const HeaderSettings s = ReadSettings(MsHdr);
  MsSize.fill(0.0f);  // margins above NumChan stay 0, also after a larger sample
  if (CheckSettings(s) != AbandonCause::None) return s;

  const long long last = text::RoundHalfEven(s.NumChan);  // bound taken once
  const float r = NthRoot(3.0f, CurrentGain(s));
  // Kc x i and NumChan x r are exact in double, and a quotient rounded to
  // double and then to single precision is the quotient rounded once to
  // single precision (double has more than twice the digits), the same as
  // by way of extended precision.
  const double kc = s.Kc;
  const double denominator = static_cast<double>(s.NumChan) * static_cast<double>(r);
  for (long long i = 0; i <= last; ++i) {
    MsSize[static_cast<std::size_t>(i)] =
        static_cast<float>((kc * static_cast<double>(i)) / denominator);
  }
  return s;
}

AbandonCause CheckMargins(const state::ChannelTable& MsSize) {
  for (float m : MsSize) {
    if (!std::isfinite(m)) return AbandonCause::SizesOutOfRange;
  }
  return AbandonCause::None;
}

}  // namespace analysis
