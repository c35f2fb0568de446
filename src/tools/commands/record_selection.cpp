/*
 * Turns one word from the command line into a record's bytes together with the tube to analyse it
 * for. SelectRecord sorts the word: a file is read whole through ReadFileBytes, while a saved
 * sample is looked up and handed to SelectSaved, which fetches the bytes its analysis used. Either
 * way a failure is printed to stderr where it is found and the caller gets nothing back.
 */
#include "record_selection.h"

#include <cstdio>

#include "analysed_record.h"
#include "input_files.h"
#include "trail/line_format.h"

namespace commands {

bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& reason) {
  std::optional<std::string> read = ReadInputFile(path, reason);
  if (read) bytes = std::move(*read);
  return read.has_value();
}

std::optional<SelectedRecord> SelectSaved(SavedSample sample, const std::string& folder,
                                          const state::Tube* tube) {
  SelectedRecord r;
  r.Name = SampleName(sample.Archived);
  std::string problem;
  std::optional<std::string> bytes = RecordTheAnalysisUsed(folder, sample, problem);
  if (!bytes) {
    std::fprintf(stderr, "granulog: %s: %s\n", trail::ShownText(r.Name).c_str(),
                 trail::ShownText(problem).c_str());
    return std::nullopt;
  }
  r.Bytes = std::move(*bytes);
  r.Tube = tube;
  if (r.Tube == nullptr && sample.Archived.TubeDia)
    r.Tube = state::FindTube(static_cast<float>(*sample.Archived.TubeDia));
  // Still null here means that no tube was passed in and that the archive either holds no diameter
  // or holds one FindTube does not know.
  if (r.Tube == nullptr) {
    std::fprintf(stderr, "granulog: %s: the archived tube '%s' is none of %s\n", r.Name.c_str(),
                 sample.Archived.TubeText.c_str(), state::TubeChoices().c_str());
    return std::nullopt;
  }
  // Moved last, because the checks and messages above still read the sample.
  r.Saved = std::move(sample);
  return r;
}

std::optional<SelectedRecord> SelectRecord(const std::string& word, const std::string& folder,
                                           const state::Tube* tube) {
  const std::optional<selection::SampleWord> taken = TakeWord(word, kSampleOrFile);
  if (!taken) return std::nullopt;
  if (taken->What != selection::Named::File) {
    std::optional<std::vector<SavedSample>> saved = FindSaved(folder, *taken, OfLab::Latest);
    if (!saved) return std::nullopt;
    // Calling back() needs at least one element, so FindSaved must report nothing rather than an
    // empty list.
    return SelectSaved(std::move(saved->back()), folder, tube);
  }
  SelectedRecord r;
  r.Name = word;
  std::string reason;
  if (!ReadFileBytes(word, r.Bytes, reason)) {
    std::fprintf(stderr, "granulog: %s: %s\n", trail::ShownText(word).c_str(), reason.c_str());
    return std::nullopt;
  }
  if (tube == nullptr) {
    std::fprintf(stderr, "granulog: %s: a capture file needs --tube (%s)\n",
                 trail::ShownText(word).c_str(), state::TubeChoices().c_str());
    return std::nullopt;
  }
  r.Tube = tube;
  return r;
}

}  // namespace commands
