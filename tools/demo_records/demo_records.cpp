#include "demo_records.h"

#include <cmath>
#include <sstream>

namespace demo {
namespace {

// A small linear congruential generator: the ripple must be reproducible.
struct Ripple {
  std::uint32_t state;
  double Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 16777216.0;  // 0..1
  }
};

std::string Number(double v) {
  std::ostringstream s;
  s.precision(7);
  s << v;
  return s.str();
}

}  // namespace

std::vector<std::string> Record(const Tube& t) {
  std::vector<double> v(339, 0.0);
  v[1] = 11;
  v[2] = 24;
  v[3] = 98;  // analysis date
  v[4] = t.orifice;
  v[5] = 1;   // Automatic
  v[7] = 1;   // Sample
  v[10] = 1;  // New
  v[13] = t.kc;
  v[14] = 2.0;
  v[15] = 3;  // analytic volume 2000
  v[16] = 1;  // um
  v[18] = 1;  // Auto
  v[21] = t.current;
  v[t.gain_flag] = 1;
  v[28] = 1;  // + (positive)
  v[32] = 1;  // Time
  v[36] = 60;
  v[37] = 1;
  v[38] = 5.0;
  v[39] = -1;  // 0.5
  v[40] = 0;
  v[41] = 0;
  v[44] = 1;  // 256 channels
  v[46] = 1;
  v[48] = 1;
  v[49] = 1;  // OFF, OFF, ON
  for (int k = 51; k <= 77; ++k) v[k] = 0;
  v[78] = 0;  // channel position 0

  // Channel i spans (i-1)*w .. i*w with w = largest margin / 256.
  double largest = t.kc / std::cbrt(t.current * t.gain);
  double w = largest / 256.0;
  Ripple ripple{t.seed};
  double mu = std::log(t.median);
  for (int i = 1; i <= 256; ++i) {
    double lo = (i - 1) * w, hi = i * w, mid = (lo + hi) / 2;
    double count = 0;
    if (lo >= t.threshold) {
      double z = (std::log(mid) - mu) / t.spread;
      double pdf = std::exp(-0.5 * z * z) / (mid * t.spread * std::sqrt(2 * M_PI));
      count = t.total * pdf * w * (0.92 + 0.16 * ripple.Next());
    }
    v[78 + i] = std::floor(count + 0.5);
  }
  v[335] = 0;
  v[336] = 0;
  v[337] = 1;
  v[338] = 0;

  std::vector<std::string> out;
  for (int i = 1; i <= 338; ++i) out.push_back(Number(v[i]));
  return out;
}

std::string Capture(const Tube& t) {
  std::string s(1, '\x02');  // STX
  for (const std::string& value : Record(t)) s += value + "\r\n";
  s += '\x1a';  // CTRL-Z, as a terminal program leaves at the end of a capture
  return s;
}

namespace {

const char* const kLabels[48] = {"Analysis date",        "Orifice diameter (um)",
                                 "Measurement mode",     "Sample or blank",
                                 "Calibration source",   "Calibration constant",
                                 "Analytic volume (ul)", "Size unit",
                                 "Coincidence correct.", "Aperture current",
                                 "Amplifier gain",       "Current polarity",
                                 "Run control",          "Run time (s)",
                                 "Count setting",        "Concentration",
                                 "Number of channels",   "Edit function",
                                 "Blank subtraction",    "Alarm",
                                 "Setting 21",           "Setting 22",
                                 "Setting 23",           "Setting 24",
                                 "Setting 25",           "Setting 26",
                                 "Setting 27",           "Setting 28",
                                 "Setting 29",           "Setting 30",
                                 "Setting 31",           "Setting 32",
                                 "Setting 33",           "Setting 34",
                                 "Setting 35",           "Setting 36",
                                 "Setting 37",           "Setting 38",
                                 "Setting 39",           "Setting 40",
                                 "Setting 41",           "Setting 42",
                                 "Setting 43",           "Setting 44",
                                 "Setting 45",           "Setting 46",
                                 "Setting 47",           "Setting 48"};

}  // namespace

std::string LabelFile() {
  std::string labels;
  for (const char* l : kLabels) labels += std::string(l) + "\r\n";
  return labels;
}

}  // namespace demo
