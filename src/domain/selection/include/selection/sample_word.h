// What a word on the command line names, by one rule for every tool:
//
//   - a file that exists, where the tool reads files: that file;
//   - "all", where the tool takes every sample: every archived sample;
//   - one to four digits, not all 0: an archive number (1 to 9999);
//   - two letters and one to three digits, in either case: a lab number;
//   - anything else: a file path, where the tool reads files.
//
// A word that is none of these for the tool ("", "0", "10000", "AB",
// "AB1234", or a file path given to a tool that reads no file) names
// nothing, and says what it is not. The rule knows nothing of the disk:
// the caller says whether the word is an existing file.
#pragma once

#include <string>
#include <string_view>

namespace selection {

// What a tool takes besides archive numbers and lab numbers.
struct Takes {
  bool Files = false;  // a file path (a capture file, an export, a table)
  bool All = false;    // "all": every archived sample
};

enum class Named { File, All, ArchiveNumber, LabNumber, Nothing };

struct SampleWord {
  Named What = Named::Nothing;
  long long Number = 0;  // for an archive number
  std::string Lab;       // for a lab number: its letters upper-cased
  std::string Why;       // for nothing: what the word is not, for a message
};

SampleWord Classify(std::string_view word, bool existing_file, Takes takes);

// Whether an archived lab number (as the archive reader gives it, or with
// the blanks that fill its field) is `lab`, a lab number as Classify gives
// it or as the bench stores it. The letters are compared as they stand.
bool IsLabNumber(std::string_view archived, std::string_view lab);

// "lab number AB1 is archived 2 times (samples 1, 2); the latest, sample 2,
// is used": the note of a lab number that names several samples.
std::string LatestNote(std::string_view lab, std::string_view numbers, std::size_t times,
                       long long latest);

// "no archived sample number 3", "no archived sample with lab number AB3".
std::string NotArchived(const SampleWord& word);

}  // namespace selection
