// The entry point of each subcommand (see command_table.cpp).
#pragma once

#include "commands/commands.h"

namespace commands {

int RunHelp(const Args& args);
int RunSettings(const Args& args);

}  // namespace commands
