// The electrolyte blank taken off a sample's channel counts. The blank's
// count of each channel is scaled to the sample's analysed volume,
//   b' = b x Vs / Vb   (Vs/Vb = 1 when the volumes are not both given),
// and taken off: net = n - b'. The detection limit of a channel is
// 3 x sqrt(b'); a net count below it is flagged (and kept), a negative net
// count is set to 0 (and counted). Channel position 0 is not a channel
// count and is left as it is.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "state/run_state.h"

namespace fullrecord {

// The analysed volumes in mL, as the operator gives them.
struct AnalysedVolumes {
  std::optional<double> SampleMl;
  std::optional<double> BlankMl;
};

// Vs / Vb when both are given, 1 when neither is. Throws
// std::invalid_argument when only one is given or one is not a positive
// finite number.
double BlankScale(const AnalysedVolumes& volumes);

struct ChannelNet {
  double Count = 0.0;           // the sample's count
  double BlankCount = 0.0;      // the blank's count as recorded
  double ScaledBlank = 0.0;     // b x Vs / Vb
  double Net = 0.0;             // n - b', 0 when that is negative
  double DetectionLimit = 0.0;  // 3 x sqrt(b')
  bool BelowLimit = false;      // n - b' < the detection limit (and some blank was counted)
  bool WasNegative = false;     // n - b' < 0, set to 0
};

struct BlankSubtraction {
  double Scale = 1.0;
  std::array<ChannelNet, state::kChannels + 1> Channels{};     // 1..256
  int BelowLimit = 0;                                          // channels flagged
  int Negative = 0;                                            // channels set to 0
  double SampleTotal = 0.0, BlankTotal = 0.0, NetTotal = 0.0;  // channels 1..256
};

// Channel by channel over positions 1..256 of both records.
BlankSubtraction SubtractBlank(const state::RawRecord& sample, const state::RawRecord& blank,
                               double scale);

// The sample's record with the net counts in place of its channel counts
// (each rounded to single precision, as a record holds them).
state::RawRecord NetRecord(const state::RawRecord& sample, const BlankSubtraction& s);

// The header texts a blank is checked by: entry 4 (sample or blank),
// entry 2 (orifice diameter) and entry 17 (number of channels).
inline constexpr std::size_t kSampleOrBlankEntry = 4;
inline constexpr std::size_t kOrificeEntry = 2;
inline constexpr std::size_t kChannelsEntry = 17;
inline constexpr std::string_view kBlankText = " Blank";

// Why `blank` cannot be taken off `sample` (their decoded headers): a
// different orifice or channel count; empty when it can.
std::string BlankMismatch(const state::TextTable& sample_hdr, const state::TextTable& blank_hdr);

bool IsBlank(const state::TextTable& hdr);

}  // namespace fullrecord
