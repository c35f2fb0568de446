// A record as it would have been with another size calibration constant.
// The channel margins are proportional to the constant (value 13 of the
// record), so correcting it scales every size and leaves the counts alone.
#pragma once

#include <string>

#include "state/run_state.h"

namespace fullrecord {

inline constexpr int kCalibrationValue = 13;  // MsRaw position of the constant

struct CalibrationChange {
  enum class Kind { Factor, Constant } By = Kind::Factor;
  double Value = 1.0;  // the factor F, or the constant K
};

// The constant the record is given: Kc x F, or K; rounded to single
// precision. Throws std::invalid_argument when F or K is not a positive
// finite number or the result leaves single precision.
float CorrectedConstant(float kc, const CalibrationChange& change);

// The record with its constant corrected; every other value as it was.
state::RawRecord CorrectedRecord(const state::RawRecord& MsRaw, const CalibrationChange& change);

// "kd-factor=0.956938" or "kd=175.3", as the change was given.
std::string ChangeText(const CalibrationChange& change);

}  // namespace fullrecord
