// The classes each tube reports, from the tube table.
#include "archive/verify.h"
#include "state/ta_classes.h"

namespace archive {

std::vector<float> ReportedBoundaries(int tube) {
  const state::Tube* t = state::FindTube(tube);
  if (t == nullptr) return {};
  std::vector<float> bounds;
  for (int i = t->FirstClass(); i <= t->LastClass(); ++i) bounds.push_back(t->LowerBound(i));
  return bounds;
}

}  // namespace archive
