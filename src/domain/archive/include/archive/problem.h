// A problem found in the archive, named precisely enough to find it with a
// hex viewer: the file, the record number in that file, the field.
#pragma once

#include <string>

namespace archive {

struct Problem {
  enum class Level { Error, Warning };
  Level Severity = Level::Error;
  std::string File;      // "CLTR.NDX" or "CLTR.DAT"
  long long Record = 0;  // record number in File, from 1; 0 for the file as a whole
  long long Sample = 0;  // the sample the record holds, from 1; 0 for none
  std::string Field;     // the field's name; empty for the record or file as a whole
  std::string What;      // what is wrong, one sentence

  // "CLTR.DAT record 3 (sample 3), date: ' 3322001' is not a date."
  std::string Text() const;
};

}  // namespace archive
