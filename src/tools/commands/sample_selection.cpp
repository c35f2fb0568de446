/*
 * Registers the selection options, turns what was typed into usable values and tests single
 * samples against them. The order is AddOptions, parsing, Resolve, then Holds: Holds reads Dates,
 * which stays unfilled until Resolve has run.
 */
#include "sample_selection.h"

#include <fnmatch.h>

#include "export/sample_text.h"

namespace commands {
namespace {

bool Matches(const std::string& pattern, const std::string& cp437) {
  // The pattern has to fit the whole text: "AB" does not match "AB12", but "AB*" does, as does
  // "ab*" through FNM_CASEFOLD. An empty pattern accepts before the text is converted.
  return pattern.empty() ||
         fnmatch(pattern.c_str(), exporter::Utf8Text(cp437).c_str(), FNM_CASEFOLD) == 0;
}

}  // namespace

void SampleSelection::AddOptions(CLI::App& app) {
  app.add_option("--folder", Folders,
                 "archive folder (default: the current one); may be given more than once");
  app.add_option("--project", Project, "only samples whose project identifier matches PATTERN");
  app.add_option("--cruise", Cruise, "only samples whose cruise identifier matches PATTERN");
  app.add_option("--lab", Lab,
                 "only lab numbers matching PATTERN (* any text, ? one character, [..] a set;"
                 " letters in either case)");
  app.add_option("--since", Since, "only samples dated on or after DATE (YYYY-MM-DD)");
  app.add_option("--until", Until, "only samples dated on or before DATE (YYYY-MM-DD)");
}

std::optional<std::string> SampleSelection::Resolve() {
  if (Folders.empty()) Folders.push_back(".");
  // Each typed text is paired with the date it fills. An empty one leaves its end of the range as
  // it was, and the first that does not parse ends the loop with its message.
  for (auto [text, into] : {std::pair{&Since, &Dates.Since}, std::pair{&Until, &Dates.Until}}) {
    if (text->empty()) continue;
    *into = ParseIsoDate(*text);
    if (!*into) return "'" + *text + "' is not a date of the form YYYY-MM-DD";
  }
  return std::nullopt;
}

bool SampleSelection::Holds(const archive::SampleValues& s) const {
  return Matches(Project, s.ProjectId) && Matches(Cruise, s.CruiseId) &&
         Matches(Lab, s.LabNumber) && Dates.Holds(s);
}

}  // namespace commands
