// The classes each tube reports, as the range step derives them.
#include "archive/verify.h"
#include "state/run_state.h"

namespace archive {

std::vector<float> ReportedBoundaries(int tube) {
  float top = 0.0f;  // lower boundary of the last reported class
  int last = 0;
  if (tube == 200) {
    top = 50.8f;
    last = 14;
  } else if (tube == 30) {
    top = 12.7f;
    last = 16;
  } else {
    return {};
  }
  constexpr int kFirst = 3;
  int top_index = 0;
  for (int i = 1; i <= 38; ++i)
    if (state::TaBounds[static_cast<std::size_t>(i)] == top) top_index = i;
  const int offset = top_index - last;  // class i's lower boundary is TaBounds(i + offset)
  std::vector<float> bounds;
  for (int i = kFirst; i <= last; ++i)
    bounds.push_back(state::TaBounds[static_cast<std::size_t>(i + offset)]);
  return bounds;
}

}  // namespace archive
