// The table of subcommands. A tool's code is in <name>_command.cpp.
#include "command_functions.h"
#include "commands/commands.h"

namespace commands {

const std::vector<Command>& AllCommands() {
  static const std::vector<Command> table = {
      {"help", "show the usage of the program or of one subcommand", RunHelp},
      {"settings", "show the settings in effect and where each one comes from", RunSettings},
  };
  return table;
}

const Command* FindCommand(std::string_view name) {
  for (const Command& c : AllCommands())
    if (c.Name == name) return &c;
  return nullptr;
}

}  // namespace commands
