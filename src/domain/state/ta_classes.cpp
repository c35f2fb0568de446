#include "state/ta_classes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace state {

namespace {

// Half to even, independent of the rounding mode, of a value first kept
// inside lo..hi (NaN counts as 0).
int RoundedWithin(float value, int lo, int hi) {
  const double v =
      std::isnan(value) ? 0.0 : std::clamp(static_cast<double>(value), lo - 1.0, hi + 1.0);
  double r = std::floor(v);
  const double fraction = v - r;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(r, 2.0) != 0)) r += 1;
  return std::clamp(static_cast<int>(r), lo, hi);
}

}  // namespace

ClassRange ChannelRange(float TaFirstChan, float TaLastChan) {
  return {RoundedWithin(TaFirstChan, 1, kTaClasses + 1), RoundedWithin(TaLastChan, 0, kTaClasses)};
}

std::string TubeChoices() {
  std::vector<const Tube*> sorted;
  for (const Tube& t : Tubes) sorted.push_back(&t);
  // Smallest first, as the operator reads them.
  std::sort(sorted.begin(), sorted.end(),
            [](const Tube* a, const Tube* b) { return a->Diameter < b->Diameter; });
  std::string text;
  for (const Tube* t : sorted) {
    if (!text.empty()) text += " or ";
    text += t->Name;
  }
  return text;
}

}  // namespace state
