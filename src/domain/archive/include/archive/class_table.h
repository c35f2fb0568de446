// How the volume percentages of one archived sample read.
//
// Each percentage is stored as the four characters after the sign position
// of a number text. The writer before the mend stored a percentage whose
// number text takes the exponent form (a value below 0.1 % with many
// digits, or below .0000001) as the first four characters of that form:
// .05465209 % (" 5.465209E-02") as "5.46", 5E-08 % as "5E-0". Archives
// written that way are still read, and peers still write them. "7.9E" and
// "5E-0" can only be such a cut; "5.46" can be either 5.46 % or the front
// of 5.46E-02 %. The percentages of a sample add up to 100 within the
// digits the field cuts, and that decides: a text that could be a cut is
// read as a value below 0.1 % when, and only when, that is the one reading
// under which they do.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace archive {

// A plain decimal: digits with at most one point, at least one digit.
bool PlainDecimal(std::string_view text);
// The front of an exponent form that the field cut and that reads as
// nothing else: "1.5E", "2E-0".
bool CutExponent(std::string_view text);
// A plain decimal that could also be the front of an exponent form: one
// digit 1 to 9, the point, two digits ("5.46").
bool CouldBeCutExponent(std::string_view text);

// How far below 100 the archived percentages of a sample may add up: each
// percentage keeps at most four characters of its number text, so a text
// that fills its field may have lost up to one unit of its last digit
// ("12.3" up to .1, ".123" up to .001); a shorter text was stored whole.
// Plus .001 for the single-precision arithmetic of the renormalisation.
double VolumeSumSlack(const std::vector<std::string>& percent_texts);

struct PercentReading {
  enum class Outcome {
    AsStored,   // the texts add up as they stand, and no other reading does
    Recovered,  // one reading adds up, with Recovered read as below 0.1 %
    NoReading,  // no reading adds up
    Ambiguous,  // more than one does
  };
  Outcome Result = Outcome::AsStored;
  // Classes (1 = the first text) read as below 0.1 %: each cut exponent
  // form, and the texts of the one reading that adds up.
  std::vector<std::size_t> Recovered;
  // The classes whose reading is open: with Ambiguous, those read one way
  // in one reading that adds up and the other way in another; with
  // NoReading, every text that could be a cut, when the texts as they stand
  // add up to more than 100 (otherwise no cut could explain it: empty).
  std::vector<std::size_t> Either;
  // The texts as they stand (a cut exponent form counted as 0): their sum
  // and the least it may be (100 less VolumeSumSlack).
  double Sum = 0.0;
  double Least = 0.0;
};

// The reading of the reported classes' percentage texts (fill blanks
// removed), each a plain decimal, a cut exponent form or empty (0).
PercentReading ReadPercentages(const std::vector<std::string>& texts);

// "The volume percentages add up to 101.9300, not 100 (99.8590 to 100.0010
// allowing for the cut digits)." for the texts as they stand.
std::string SumProblemText(const PercentReading& r);
// The field named by the problems of the percentages as a whole.
inline constexpr std::string_view kClassPercentagesField = "volume %";

// The upper end of the sum for every reading: 100 plus the renormalisation's
// .001.
inline constexpr double kMostVolumeSum = 100.001;

}  // namespace archive
