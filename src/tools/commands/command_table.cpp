// The table of subcommands. A tool's code is in <name>_command.cpp.
#include "command_functions.h"
#include "commands/commands.h"

namespace commands {

// The table is built at the first call and lives until the program ends, so the pointers that
// FindCommand gives out stay valid. Its order is the order of the list in the usage text. Names
// should have at most 12 characters, the room that Usage leaves for them.
const std::vector<Command>& AllCommands() {
  static const std::vector<Command> table = {
      {"help", "show the usage of the program or of one subcommand", RunHelp},
      {"list", "list the archived samples, one line each", RunList},
      {"show", "show one archived sample laid out like its printed page", RunShow},
      {"export",
       "export the archive as CSV, JSON lines, an SQLite database, a workbook or LIMS files",
       RunExport},
      {"verify", "check the archive against its own rules, naming each problem", RunVerify},
      {"analyse", "analyse capture files as the bench program does (text, CSV or JSON)",
       RunAnalyse},
      {"stats", "grain-size statistics of binned distributions", RunStats},
      {"plot", "the distribution as an SVG picture or HTML pages", RunPlot},
      {"rederive", "recompute saved samples from their raw records and compare with the archive",
       RunRederive},
      {"channels", "every channel of a record's own analysis, with the blank taken off if asked",
       RunChannels},
      {"log", "check the event log GRANULOG.LOG (log verify) or print its head (log head)", RunLog},
      {"report", "a project's samples as one HTML report with SVG pictures and a workbook",
       RunReport},
      {"settings", "show the settings in effect and where each one comes from", RunSettings},
      {"merge", "merge the fine and the coarse tube's runs of one sample", RunMerge},
      {"replicates", "whether the replicate runs of each sample agree", RunReplicates},
      {"qc", "a reference material's runs, control rules and control chart", RunQc},
  };
  return table;
}

// Compares the whole name, case included: "list" is found, "List" and "lis" are not. The result is
// null when nothing matches, and callers must test for that before they use Run. Should a name
// occur twice, the first entry wins.
const Command* FindCommand(std::string_view name) {
  for (const Command& c : AllCommands())
    if (c.Name == name) return &c;
  return nullptr;
}

}  // namespace commands
