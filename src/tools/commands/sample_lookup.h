// The one look-up behind every tool that takes a sample by a word
// (selection::Classify): the word as the tool takes it, and the archived
// samples it names. A lab number names its latest sample, with a note on
// standard error naming the others; only the tools whose business is the
// runs a lab number shares (replicates) ask for every one.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "archive/reader.h"
#include "selection/sample_word.h"

namespace commands {

// The word as a tool that takes `takes` reads it; where files are taken,
// the disk says whether it is an existing file. A word that names nothing
// the tool takes is said on stderr ("granulog: WORD: what it is not") and
// gives nothing.
std::optional<selection::SampleWord> TakeWord(const std::string& word, selection::Takes takes);

// What the tools take besides archive numbers and lab numbers: show takes
// neither a file nor all; analyse, channels, stats, plot and merge a file;
// rederive and replicates all.
inline constexpr selection::Takes kOneSample{};
inline constexpr selection::Takes kSampleOrFile{.Files = true};
inline constexpr selection::Takes kSamplesOrAll{.All = true};

// Which samples of a lab number a look-up gives.
enum class OfLab { Latest, Every };

struct NamedWalk {
  std::size_t Found = 0;    // samples passed on
  bool ArchiveWell = true;  // false when the archive reader found an error (reported)
};

// Calls each(sample) for every archived sample of folder that `word` (an
// archive number, a lab number or all) names, in archive order; a lab
// number's latest is passed on when the archive has been read, after the
// note naming the others. Says on stderr when none is found ("granulog:
// FOLDER: no archived sample number 3") and gives nothing.
// readings_count as for ForEachSample.
std::optional<NamedWalk> ForEachNamed(const std::string& folder, const selection::SampleWord& word,
                                      OfLab of,
                                      const std::function<void(archive::SampleValues&&)>& each,
                                      bool readings_count = true);

}  // namespace commands
