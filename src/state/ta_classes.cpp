#include "state/ta_classes.h"

#include <algorithm>
#include <vector>

namespace state {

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
