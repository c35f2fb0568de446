/*
 * Sums particle counts and sphere volumes over the channels, then relates both to the analysed
 * volume and multiplies by the dilution. With no channels the results are all zero.
 */
#include "fullrecord/concentration.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace fullrecord {

namespace {
constexpr double kMlPerCubicUm = 1e-12;
}

Concentration ComputeConcentration(std::span<const ChannelCount> channels, double volume_ml,
                                   double dilution) {
  if (!std::isfinite(volume_ml) || volume_ml <= 0.0)
    throw std::invalid_argument("the analysed volume must be a positive number of mL");
  if (!std::isfinite(dilution) || dilution < 1.0)
    throw std::invalid_argument(
        "the dilution is the factor from the original sample to the analysed suspension, at "
        "least 1 (0.1 mL made up to 20 mL is 200)");
  Concentration c;
  c.VolumeMl = volume_ml;
  c.Dilution = dilution;
  double cubic_um = 0.0;
  for (const ChannelCount& ch : channels) {
    c.Counted += ch.Count;
    // The volume of a sphere of diameter d, pi/6 x d^3, times the count.
    cubic_um += ch.Count * std::numbers::pi / 6.0 * ch.MidUm * ch.MidUm * ch.MidUm;
  }
  c.ParticleVolumeMl = cubic_um * kMlPerCubicUm;
  // 500 particles in 0.5 mL at a dilution of 200 give 200000 per mL.
  c.ParticlesPerMl = c.Counted / volume_ml * dilution;
  // A particle volume of 1e-6 mL in the same case gives 400 ppm.
  c.VolumePpm = c.ParticleVolumeMl / volume_ml * dilution * 1e6;
  return c;
}

}  // namespace fullrecord
