/*
 * Reads one folder's archive from the first sample to the last and passes each sample to the
 * caller's function. Problems take one path: Report prints them, and the walk's result turns false
 * for those that count as errors. An exception while opening or reading ends the walk with false,
 * after the samples before it were already passed on.
 */
#include "archive_folders.h"

#include <cstdio>
#include <exception>
#include <optional>

#include "platform/platform.h"
#include "text/cp437.h"

namespace commands {

void Report(const std::string& folder, const archive::Problem& p) {
  std::fprintf(stderr, "granulog: %s: %s%s\n", folder.c_str(),
               p.Severity == archive::Problem::Level::Warning ? "warning: " : "",
               text::Cp437ToUtf8(p.Text()).c_str());
}

bool ForEachSample(const std::string& folder,
                   const std::function<void(const std::string&, archive::SampleValues&&)>& each,
                   bool readings_count) {
  bool well = true;
  auto note = [&](const archive::Problem& p) {
    Report(folder, p);
    // A percentages error spoils the result only when readings_count is true; it is printed either
    // way.
    const bool reading = p.Field == archive::kClassPercentagesField;
    if (p.Severity == archive::Problem::Level::Error && (readings_count || !reading)) well = false;
  };
  // Only the reading is caught here: a failure of what each() does (an
  // output that cannot be written) ends the tool.
  auto failed = [&](const std::exception& e) {
    std::fprintf(stderr, "granulog: %s: %s\n", folder.c_str(), e.what());
    return false;
  };
  platform::Files files(folder);
  std::optional<archive::ArchiveReader> reader;
  try {
    reader.emplace(files);
  } catch (const std::exception& e) {
    return failed(e);
  }
  if (!reader->Exists()) {
    std::fprintf(stderr, "granulog: %s: no archive here (neither CLTR.NDX nor CLTR.DAT)\n",
                 folder.c_str());
    return false;
  }
  for (const archive::Problem& p : reader->Problems()) note(p);
  for (long long n = 1; n <= reader->Count(); ++n) {
    archive::SampleValues s;
    try {
      s = reader->Sample(n);
    } catch (const std::exception& e) {
      return failed(e);
    }
    // Noted before each(), since the sample is given away there.
    for (const archive::Problem& p : s.Problems) note(p);
    each(folder, std::move(s));
  }
  return well;
}

}  // namespace commands
