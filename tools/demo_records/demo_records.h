// Generated raw data records, as the instrument would send them: counts of
// a log-normal number distribution over diameter, as a silty sediment
// gives, with a small deterministic ripple so that the channels do not look
// machine-made. The same parameters give the same bytes every time. Used by
// the demo data generator, the benchmarks and the whole-run tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

struct Tube {
  double orifice;               // microns, header value 4
  double kc;                    // calibration constant, value 13
  double current;               // aperture current, value 21
  int gain_flag;                // index 22..27 of the gain that is set
  double gain;                  // the gain itself
  double median;                // median diameter of the counted particles, microns
  double spread;                // log-normal sigma
  double total;                 // particles counted
  double threshold;             // the instrument counts nothing below this diameter
  std::uint32_t seed = 12345u;  // start of the ripple
};

// The demo files' tubes. 200 micron tube: largest margin
// 175.3 / cbrt(1.6 * 2) = 119 microns; 30 micron tube: 27.5 / cbrt(0.8 * 4)
// = 18.7 microns.
inline Tube Tube200() { return Tube{200, 175.3, 1.6, 23, 2, 6.0, 0.65, 60000, 3.6}; }
inline Tube Tube30() { return Tube{30, 27.5, 0.8, 24, 4, 1.4, 0.55, 80000, 0.55}; }

// The 338 values of a record as number texts.
std::vector<std::string> Record(const Tube& t);

// A capture file: STX, the values each ended by CR LF, then CTRL-Z.
std::string Capture(const Tube& t);

// The 48 header labels of the demo MS_LABEL.DAT, CR LF lines.
std::string LabelFile();

}  // namespace demo
