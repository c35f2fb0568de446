#include "archive/archived_classes.h"

namespace archive {

ClassTable ArchivedClassTable(const SampleValues& s) {
  ClassTable t;
  // A damaged boundary ends the reported classes early, so the groups past
  // them are read too: the leading classes alone are not the sample.
  for (std::size_t k = 1; k <= s.Classes.size(); ++k) {
    const ClassValues& c = s.Classes[k - 1];
    const bool reads = c.Boundary.Value && c.Percent.Value;
    const bool reported = k <= s.ReportedClasses;
    if (!reads || (!reported && (*c.Boundary.Value != 0.0 || *c.Percent.Value != 0.0))) {
      t.Unreadable = k;
      return t;
    }
    if (reported)
      t.Rows[k] = {static_cast<float>(*c.Boundary.Value), static_cast<float>(*c.Percent.Value)};
  }
  return t;
}

}  // namespace archive
