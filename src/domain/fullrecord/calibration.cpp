/*
 * Replaces the size calibration constant in a copy of a record, either by a factor on the old
 * constant or by a new one. CorrectedConstant does the checking and arithmetic, CorrectedRecord
 * applies it, and ChangeText puts the change into words.
 */
#include "fullrecord/calibration.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace fullrecord {

float CorrectedConstant(float kc, const CalibrationChange& change) {
  if (!std::isfinite(change.Value) || change.Value <= 0.0)
    throw std::invalid_argument(change.By == CalibrationChange::Kind::Factor
                                    ? "the calibration factor must be a positive number"
                                    : "the calibration constant must be a positive number");
  // Worked out in double so that a product too large for a float is still seen by the check below,
  // before the cast.
  const double corrected =
      change.By == CalibrationChange::Kind::Factor ? double{kc} * change.Value : change.Value;
  if (std::fabs(corrected) > std::numeric_limits<float>::max())
    throw std::invalid_argument("the corrected calibration constant is beyond single precision");
  return static_cast<float>(corrected);
}

state::RawRecord CorrectedRecord(const state::RawRecord& MsRaw, const CalibrationChange& change) {
  state::RawRecord out = MsRaw;
  out[kCalibrationValue] = CorrectedConstant(MsRaw[kCalibrationValue], change);
  return out;
}

std::string ChangeText(const CalibrationChange& change) {
  // to_chars gives the shortest text that reads back as the same double, at most 24 characters. It
  // adds no terminating null, hence the end taken from r.ptr.
  char text[32];
  const auto r = std::to_chars(text, text + sizeof text, change.Value);
  return std::string(change.By == CalibrationChange::Kind::Factor ? "kd-factor=" : "kd=") +
         std::string(text, r.ptr);
}

}  // namespace fullrecord
