/*
 * Turns a word typed by the user into a kind of name, then walks an archive folder and passes on
 * the samples that name fits. TakeWord comes first and its result is the word ForEachNamed
 * expects. Both report their own failures on stderr and return an empty optional, so a caller only
 * has to stop.
 */
#include "sample_lookup.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "archive_folders.h"
#include "trail/line_format.h"

namespace commands {

std::optional<selection::SampleWord> TakeWord(const std::string& word, selection::Takes takes) {
  std::error_code ec;
  // The disk is asked only where files are taken, and the error_code overload makes a failed check
  // count as no file instead of throwing.
  const bool file = takes.Files && std::filesystem::exists(word, ec);
  selection::SampleWord taken = selection::Classify(word, file, takes);
  if (taken.What != selection::Named::Nothing) return taken;
  if (word.empty())
    std::fprintf(stderr, "granulog: %s\n", taken.Why.c_str());
  else
    std::fprintf(stderr, "granulog: %s: %s\n", trail::ShownText(word).c_str(), taken.Why.c_str());
  return std::nullopt;
}

std::optional<NamedWalk> ForEachNamed(const std::string& folder, const selection::SampleWord& word,
                                      OfLab of,
                                      const std::function<void(archive::SampleValues&&)>& each,
                                      bool readings_count) {
  using selection::Named;
  const bool latest = word.What == Named::LabNumber && of == OfLab::Latest;
  NamedWalk walk;
  std::optional<archive::SampleValues> held;  // a lab number's latest so far
  std::string numbers;                        // of every sample with that lab number
  walk.ArchiveWell = ForEachSample(
      folder,
      [&](const std::string&, archive::SampleValues&& s) {
        const bool named =
            word.What == Named::All ||
            (word.What == Named::ArchiveNumber && s.Number == word.Number) ||
            (word.What == Named::LabNumber && selection::IsLabNumber(s.LabNumber, word.Lab));
        if (!named) return;
        // Found is tested before it is raised, so the first number gets no comma: 3, 8 and 12 give
        // "3, 8, 12".
        numbers += (walk.Found++ ? ", " : "") + std::to_string(s.Number);
        // Each later match replaces the held one, so the last in archive order wins, whatever its
        // date.
        if (latest)
          held = std::move(s);
        else
          each(std::move(s));
      },
      readings_count);
  if (walk.Found == 0) {
    std::fprintf(stderr, "granulog: %s: %s\n", trail::ShownText(folder).c_str(),
                 selection::NotArchived(word).c_str());
    return std::nullopt;
  }
  if (latest) {
    if (walk.Found > 1)
      std::fprintf(stderr, "granulog: %s\n",
                   selection::LatestNote(word.Lab, numbers, walk.Found, held->Number).c_str());
    // The note above needs the full count; only after it is Found set to the one sample passed on.
    walk.Found = 1;
    each(std::move(*held));
  }
  return walk;
}

}  // namespace commands
