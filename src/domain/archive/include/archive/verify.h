// Checks an archive against its own rules, reading it once, one record at a
// time, and never writing it.
#pragma once

#include <cstddef>
#include <vector>

#include "archive/class_table.h"
#include "archive/problem.h"
#include "ports/files.h"

namespace archive {

struct VerifyReport {
  bool Exists = false;    // either archive file is there
  long long Samples = 0;  // samples read and checked
  std::vector<Problem> Problems;
  std::size_t Errors() const;
  std::size_t Warnings() const;
};

// Every problem with its file, record and field: the files as a whole and
// the count against their lengths (the reader's checks); each entry and
// record whose fields do not parse; each entry against its record (lab
// number, tube); lab numbers the dialogue would not have accepted; class
// boundaries that are not those of the sample's tube, in order, with zeros
// after them; volume percentages whose sum is further from 100 than the
// digits cut for the archive allow (see VolumeSumSlack), and what the
// reading of the percentages found (ReadPercentages: classes read as below
// 0.1 % a warning, a reading that is not clear a problem, both from the
// record's own problems). A lab number given
// to more than one sample is a warning. Throws std::system_error only when
// a file cannot be read (EIO).
VerifyReport VerifyArchive(ports::FileSystem& files);

// The lower boundaries, in micrometres, of the classes a tube reports, from
// the TA II boundary table: classes 3 to 14 for the 200 micron tube, 3 to
// 16 for the 30 micron tube; empty for any other diameter.
std::vector<float> ReportedBoundaries(int tube);

}  // namespace archive
