// The classes each tube reports, from the tube table.
#include "archive/verify.h"
#include "state/ta_classes.h"

namespace archive {

std::vector<float> ReportedBoundaries(int tube) {
  const state::Tube* t = state::FindTube(tube);
  if (t == nullptr) return {};
  std::vector<float> bounds;
  for (int k = 1; k <= t->ReportedClasses(); ++k) bounds.push_back(t->LowerBound(t->ClassOfRow(k)));
  return bounds;
}

}  // namespace archive
