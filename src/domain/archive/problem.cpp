/*
 * Builds a problem's one-line text, leaving out record, sample and field when zero or empty.
 */
#include "archive/problem.h"

namespace archive {

std::string Problem::Text() const {
  std::string text = File;
  if (Record > 0) text += " record " + std::to_string(Record);
  if (Sample > 0) text += " (sample " + std::to_string(Sample) + ")";
  if (!Field.empty()) text += ", " + Field;
  return text + ": " + What;
}

}  // namespace archive
