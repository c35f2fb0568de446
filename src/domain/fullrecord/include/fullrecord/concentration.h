// The concentration of the original sample from what was analysed.
//
// The dilution D is the factor from the original sample to the analysed
// suspension: 0.1 mL of sample made up to 20 mL of electrolyte is D = 200
// (20 / 0.1), not 201. An undiluted sample is D = 1.
//
//   particles per mL of the original = N / V x D
//   volume concentration in ppm      = sum(n x pi/6 x d^3) / V x D x 10^6
//
// N the particles counted in the channels, V the analysed volume in mL, d a
// channel's mid-diameter (the arithmetic mean of its two margins, as the
// size analysis takes it), d^3 in um^3 = 10^-12 mL.
#pragma once

#include <span>
#include <string>

namespace fullrecord {

struct ChannelCount {
  double Count = 0.0;
  double MidUm = 0.0;
};

struct Concentration {
  double Counted = 0.0;           // N
  double ParticleVolumeMl = 0.0;  // sum n pi/6 d^3, in mL
  double VolumeMl = 0.0;          // V
  double Dilution = 1.0;          // D
  double ParticlesPerMl = 0.0;
  double VolumePpm = 0.0;
};

// Throws std::invalid_argument when V is not a positive finite number or D
// is not a finite number of at least 1.
Concentration ComputeConcentration(std::span<const ChannelCount> channels, double volume_ml,
                                   double dilution);

}  // namespace fullrecord
