// The entry point of each subcommand (see command_table.cpp).
#pragma once

#include "commands/commands.h"

namespace commands {

// These functions share one signature so that AllCommands can hold them in one table. Each gets
// the arguments after the subcommand's name and returns the exit status; new ones need an entry
// there too.
int RunHelp(const Args& args);
int RunLog(const Args& args);
int RunAnalyse(const Args& args);
int RunVerify(const Args& args);
int RunStats(const Args& args);
int RunPlot(const Args& args);
int RunSettings(const Args& args);
int RunList(const Args& args);
int RunShow(const Args& args);
int RunExport(const Args& args);
int RunRederive(const Args& args);
int RunMerge(const Args& args);
int RunReplicates(const Args& args);
int RunQc(const Args& args);
int RunChannels(const Args& args);
int RunReport(const Args& args);

}  // namespace commands
