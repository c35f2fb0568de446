/*
 * Takes a blank measurement off a sample's channel counts. BlankScale turns the two analysed
 * volumes into a factor, SubtractBlank applies it channel by channel and keeps every intermediate
 * figure, and NetRecord puts the net counts back into a record. BlankMismatch and IsBlank look
 * only at decoded headers; SubtractBlank does not call them, so checking that the two records
 * belong together is up to the caller.
 */
#include "fullrecord/blank.h"

#include <cmath>
#include <stdexcept>

namespace fullrecord {
namespace {

bool PositiveFinite(double v) { return std::isfinite(v) && v > 0.0; }

// A decoded number or choice text without the blanks around it.
std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  // A text of blanks only gives an empty one; substr would throw at npos.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

double BlankScale(const AnalysedVolumes& volumes) {
  if (!volumes.SampleMl && !volumes.BlankMl) return 1.0;
  if (!volumes.SampleMl || !volumes.BlankMl)
    throw std::invalid_argument(
        "the blank is scaled by the two analysed volumes: give both the sample's and the "
        "blank's, or neither");
  if (!PositiveFinite(*volumes.SampleMl) || !PositiveFinite(*volumes.BlankMl))
    throw std::invalid_argument("an analysed volume must be a positive number of mL");
  // For 2 mL of sample and 0.5 mL of blank the factor is 4.
  return *volumes.SampleMl / *volumes.BlankMl;
}

BlankSubtraction SubtractBlank(const state::RawRecord& sample, const state::RawRecord& blank,
                               double scale) {
  BlankSubtraction s;
  s.Scale = scale;
  for (int i = 1; i <= state::kChannels; ++i) {
    // Channel i sits i places after kCountBase, while Channels is indexed by i itself, leaving its
    // element 0 at the defaults.
    const auto at = static_cast<std::size_t>(state::kCountBase + i);
    ChannelNet& c = s.Channels[static_cast<std::size_t>(i)];
    c.Count = sample[at];
    c.BlankCount = blank[at];
    c.ScaledBlank = c.BlankCount * scale;
    const double net = c.Count - c.ScaledBlank;
    c.DetectionLimit = c.ScaledBlank > 0.0 ? 3.0 * std::sqrt(c.ScaledBlank) : 0.0;
    // With a blank of 8 and a scale of 0.5, b' is 4 and the limit 6. A count of 10 nets 6 and is
    // not flagged; 9 nets 5, flagged but kept; 3 nets -1, which is flagged, set to 0 and counted
    // in both tallies.
    c.BelowLimit = net < c.DetectionLimit;
    c.WasNegative = net < 0.0;
    c.Net = c.WasNegative ? 0.0 : net;
    s.BelowLimit += c.BelowLimit ? 1 : 0;
    s.Negative += c.WasNegative ? 1 : 0;
    s.SampleTotal += c.Count;
    s.BlankTotal += c.BlankCount;
    s.NetTotal += c.Net;
  }
  return s;
}

state::RawRecord NetRecord(const state::RawRecord& sample, const BlankSubtraction& s) {
  // Starting from a copy keeps all values outside the channel counts as the sample had them.
  state::RawRecord out = sample;
  for (int i = 1; i <= state::kChannels; ++i)
    out[static_cast<std::size_t>(state::kCountBase + i)] =
        static_cast<float>(s.Channels[static_cast<std::size_t>(i)].Net);
  return out;
}

std::string BlankMismatch(const state::TextTable& sample_hdr, const state::TextTable& blank_hdr) {
  const std::string so = Trimmed(sample_hdr[kOrificeEntry]);
  const std::string bo = Trimmed(blank_hdr[kOrificeEntry]);
  // Compared as texts, so "100" and "100.0" would count as different tubes.
  if (so != bo)
    return "the blank was measured with the " + bo + " um tube, the sample with the " + so +
           " um tube";
  const std::string sc = Trimmed(sample_hdr[kChannelsEntry]);
  const std::string bc = Trimmed(blank_hdr[kChannelsEntry]);
  if (sc != bc) return "the blank has " + bc + " channels, the sample " + sc;
  return {};
}

// An exact match, leading blank included; the text is not trimmed here.
bool IsBlank(const state::TextTable& hdr) { return hdr[kSampleOrBlankEntry] == kBlankText; }

}  // namespace fullrecord
