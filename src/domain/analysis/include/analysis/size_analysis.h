// Size analysis: channel size margins, count and volume distribution and
// the TA II conversion.
//
// The arithmetic (SizeMargins, CountVolume, MakeTaData, PrepareResults) is
// pure: inputs in, tables out, no I/O. Every expression is evaluated in
// long double and rounded to float exactly where the program stores a
// value; the two volume totals are double. A case without a defined result
// (no channel sizes, no volume, a TA boundary beyond the channel sizes,
// figures out of range) is reported as an AbandonCause before the
// arithmetic that would divide by zero or overflow; no NaN or infinity is
// ever stored.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "state/run_state.h"

namespace analysis {

// Why a sample has no defined result and must be abandoned.
enum class AbandonCause {
  None,
  NoChannels,           // NumChan 0 (" Not Set")
  BadChannelCount,      // NumChan not a count of 1 to 256 channels
  NoCurrentGain,        // ApCurrent x Gain zero or negative
  SizesOutOfRange,      // a setting or a channel margin beyond single precision
  CountsOutOfRange,     // TotCount beyond single precision
  NoVolume,             // TotVol 0
  VolumeOutOfRange,     // TotVol or a channel's volume figure beyond range
  BoundaryBeyondSizes,  // a TA boundary of classes 3 to 16 with no holding channel
  NoClassVolume,        // class volume total 0
  ClassesOutOfRange,    // a class count or volume figure beyond single precision
  NoReportedVolume,     // sum S of the reported classes 0
};

// The one-line message shown to the operator for a cause (empty for None).
std::string_view AbandonMessage(AbandonCause cause);

// The four settings read back from the decoded header texts.
struct HeaderSettings {
  float Kc = 0.0f;
  float NumChan = 0.0f;
  float ApCurrent = 0.0f;
  float Gain = 0.0f;
};

// x to the power 1/p, rounded to single precision.
float NthRoot(float p, float x);
// Volume of a sphere of diameter d with the literal 12.5663708.
float SphereVol(float d);
// a + b as the running totals take it: the sum rounded to extended
// precision, then to double. Done in double where that gives the same bits.
inline double ExtendedSum(double a, double b) {
  // The double sum s and its exact error e (a + b = s + e). Rounding to
  // extended first changes the double result only when a + b lies within an
  // extended unit of a midpoint between doubles, that is when |e| is close
  // to half the spacing at s (a quarter of it below a power of two); only
  // there, and for results too large or too small to reason about here, is
  // the sum taken in extended precision.
  const double s = a + b;
  const double bb = s - a;
  const double e = (a - (s - bb)) + (b - bb);
  const auto exponent = static_cast<int>((std::bit_cast<std::uint64_t>(s) >> 52) & 0x7FF);
  if (exponent > 60 && exponent < 0x7FF) {
    const double ulp = std::bit_cast<double>(static_cast<std::uint64_t>(exponent - 52) << 52);
    const double share = std::fabs(e) / ulp;  // exact: a power of two
    if (share < 0.245 || (share > 0.255 && share < 0.495)) return s;
  }
  return static_cast<double>(static_cast<long double>(a) + static_cast<long double>(b));
}

// Reads the settings from MsHdr entries 6 (Kc), 17 (NumChan), 10 (ApCurrent)
// and 11 (Gain) by the text-to-number rule.
HeaderSettings ReadSettings(const state::TextTable& MsHdr);

// None when the settings give channel sizes: NumChan rounds to 1..256 and
// ApCurrent x Gain (rounded to single precision) is positive; all finite.
AbandonCause CheckSettings(const HeaderSettings& settings);

// Fills MsSize(0..256) from MsHdr entries 6, 17, 10, 11: every element is
// cleared, then MsSize(i) = (Kc * i) / (NumChan * cbrt(ApCurrent * Gain))
// for i = 0..NumChan. When CheckSettings reports a cause, MsSize stays all 0.
HeaderSettings SizeMargins(const state::TextTable& MsHdr, state::ChannelTable& MsSize);

// None when every margin MsSize(0..256) is finite (after SizeMargins, with
// CheckSettings passed); SizesOutOfRange otherwise.
AbandonCause CheckMargins(const state::ChannelTable& MsSize);

// Mid-diameter of channel i (1..256): the arithmetic mean of its margins.
float MidDiameter(const state::ChannelTable& MsSize, int i);

struct Totals {
  float TotCount = 0.0f;
  double TotVol = 0.0;
  // None when MsDiffVol was filled; otherwise MsDiffVol(1..256) are 0 and
  // TotCount / TotVol may not be shown.
  AbandonCause Cause = AbandonCause::None;
};

// Total count (positions 0..256) and volume (channels 1..256), and
// MsDiffVol(1..256). A TotVol of 0 (NoVolume) or figures beyond range
// (CountsOutOfRange, VolumeOutOfRange) leave MsDiffVol(1..256) at 0.
Totals CountVolume(const state::RawRecord& MsRaw, const state::ChannelTable& MsSize,
                   state::ChannelTable& MsDiffVol);

// The Multisizer channel (1..256) holding diameter b: the first whose upper
// margin is strictly greater than b; nullopt when none is. The search may
// start at `from` when every channel below it is known not to hold b (it is
// at most the holding channel of a diameter below b).
std::optional<int> HoldingChannel(const state::ChannelTable& MsSize, float b, int from = 1);

// The working values of one class as MakeTaData met them, for its
// diagnostics lines.
struct TaClassTrace {
  float TaLo = 0.0f;
  float TaHi = 0.0f;
  float j = 0.0f;
  float LoMsiJ = 0.0f;  // LoMsi and HiMsi while channel j is worked on
  float HiMsiJ = 0.0f;
  float Ms1Dat = 0.0f;
  float LoOut = 0.0f;
  float k = 0.0f;
  float LoMsiK = 0.0f;  // LoMsi and HiMsi while channel k is worked on
  float HiMsiK = 0.0f;
  float Ms2Dat = 0.0f;
  float HiOut = 0.0f;
  float AfterLo = 0.0f;   // TaCount(i) = Ms1Dat
  float AfterHi = 0.0f;   // after adding Ms2Dat when j < k
  float AfterOut = 0.0f;  // after taking off LoOut + HiOut
  float Final = 0.0f;     // after the whole channels j+1 .. k-1
};

struct TaTrace {
  float uDia = 0.0f;
  std::array<TaClassTrace, 17> Classes{};  // 3..16 filled
  double ClassVolTotal = 0.0;
};

// The TA II conversion: apportions the channel counts to the 16 classes of
// the tube and gives each its share of the class volume total. Classes 3 to
// 16 are computed for every tube; those above the tube's last reported
// class are then set to 0. Writes
// TaCount(1..16) and TaVolPct(1..16) only when it returns None; the trace,
// when given, receives the working values. BoundaryBeyondSizes when a
// boundary of classes 3 to 16 has no holding channel, NoClassVolume when the
// class volume total is 0, ClassesOutOfRange when a figure leaves single
// precision.
AbandonCause MakeTaData(const state::Tube& tube, const state::RawRecord& MsRaw,
                        const state::ChannelTable& MsSize, state::ClassTable& TaCount,
                        state::ClassTable& TaVolPct, TaTrace* trace = nullptr);

// The result preparation: TaResVol and TaResPop copied from TaVolPct and
// TaCount (1..16), then TaResVol(TaFirstChan..TaLastChan) renormalised to
// 100 by their single-precision sum S. NoReportedVolume when S is 0 (the
// copies stay), ClassesOutOfRange when a percentage leaves single precision.
AbandonCause PrepareResults(const state::ClassTable& TaCount, const state::ClassTable& TaVolPct,
                            const state::ClassRange& classes, state::ClassTable& TaResVol,
                            state::ClassTable& TaResPop);
// The same over the classes TaFirstChan..TaLastChan (state::ChannelRange).
AbandonCause PrepareResults(const state::ClassTable& TaCount, const state::ClassTable& TaVolPct,
                            float TaFirstChan, float TaLastChan, state::ClassTable& TaResVol,
                            state::ClassTable& TaResPop);

// The rows of the result table: row k (from 1) holds the lower boundary and
// the volume percentage of class TaFirstChan + k - 1 of the tube, for the
// tube's reported classes; every other row 0 and 0. TotPop is the sum of
// TaResPop over the reported classes, added in class order from 0 in single
// precision.
void MakeResultTable(const state::Tube& tube, const state::ClassTable& TaResVol,
                     const state::ClassTable& TaResPop, state::ResultTable& TaResTable,
                     float& TotPop);

// The step of the size analysis at which a sample without a result stopped.
enum class AnalysisStage {
  Margins,      // SizeMargins: the header gives no channel sizes
  Volumes,      // CountVolume: no volume, or figures beyond range
  Conversion,   // MakeTaData
  Preparation,  // the result preparation
};

// Everything the size analysis computes for one sample, for the screens,
// the results and the tools to show. Pure data: filled by AnalyseSizes.
struct SizeResult {
  HeaderSettings Settings;       // Kc, NumChan, ApCurrent, Gain
  state::ChannelTable MsSize{};  // all 0 when the settings give no sizes
  Totals Volumes;                // TotCount and TotVol
  state::ChannelTable MsDiffVol{};
  float ApDia = 0.0f;                   // read back from the decoded header, entry 2
  const state::Tube* ApTube = nullptr;  // the tube of ApDia; nullptr: no tube has it
  TaTrace Trace;                        // MakeTaData's working values
  state::ClassTable TaCount{};
  state::ClassTable TaVolPct{};
  state::ClassTable TaResVol{};
  state::ClassTable TaResPop{};
  state::ResultTable TaResTable{};
  float TotPop = 0.0f;

  // Why there is no result (None: there is one), and the step that found it.
  AbandonCause Cause = AbandonCause::None;
  AnalysisStage StoppedAt = AnalysisStage::Preparation;
  // The aperture diameter of the header is no tube's: the run halts.
  bool ApertureError = false;

  bool Done() const { return Cause == AbandonCause::None && !ApertureError; }
};

// The whole size analysis of a record whose header is decoded: margins,
// volumes, MakeTaData on the tube of the header's aperture diameter, the
// result preparation and the result table over the classes reported for
// `tube` (the tube entered). Stops at the first step without a defined
// result; the later figures then stay 0. No I/O.
SizeResult AnalyseSizes(const state::RawRecord& MsRaw, const state::TextTable& MsHdr,
                        const state::Tube& tube);
// The same into `result`, which must be as a new SizeResult is: a caller
// that holds one in a larger value fills it where it stands.
void AnalyseSizes(const state::RawRecord& MsRaw, const state::TextTable& MsHdr,
                  const state::Tube& tube, SizeResult& result);

// Copies the shared tables of a result into the run: MsSize, MsDiffVol, the
// TA arrays, TaResTable and TotPop.
void KeepSizes(const SizeResult& result, state::RunState& run);

}  // namespace analysis
