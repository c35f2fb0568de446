// GRANULOG: the operator's console for the Multisizer II bench.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "commands/commands.h"
#include "console/console.h"
#include "platform/platform.h"
#include "platform/trail_key.h"
#include "runcontrol/run_control.h"
#include "runcontrol/run_trail.h"
#include "settings/settings.h"
#include "state/program_end.h"
#include "state/run_state.h"
#include "trailcheck/save_gap.h"

namespace {

// Writes a last line on the screen model, starting on a fresh line.
void ShowLast(console::Console& con, std::string_view text) {
  try {
    if (con.Model().Column() != 1) con.Out().LineEnd();
    con.Out().Text(text);
    con.Refresh();
  } catch (...) {
    // The terminal failing now changes nothing: the report still goes to stderr.
  }
}

state::ProgramEnd Run(runcontrol::RunPorts ports, runcontrol::RunTrail& trail, bool& started,
                      state::RunState& run) {
  try {
    runcontrol::StartUp(ports, run);
    trail.Started(run.Options, GRANULOG_VERSION);
    trail.RecoverUntiedSave(ports.files, trailcheck::FindUntiedSave);
    started = true;
    runcontrol::SampleCycle(ports, run);
  } catch (const state::ProgramEnd& end) {
    return end;
  } catch (const std::exception& e) {  // std::system_error included
    return state::ProgramEnd::Error(e.what());
  } catch (...) {
    return state::ProgramEnd::Error("Internal error");
  }
}

int RunProgram(const settings::Settings& config, const std::optional<std::string>& key) {
  platform::BreakSignal brk;
  std::optional<platform::Terminal> terminal;
  try {
    terminal.emplace(brk);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "granulog: %s\n", e.what());
    return 1;
  }
  // The instrument wait also watches the keyboard (ESC ends it).
  platform::SerialPorts serial(brk, config.Serial, STDIN_FILENO);
  platform::Printer printer(".", config.Printer, &brk);
  runcontrol::TrailedPrinter trailed_printer(printer);
  platform::Files files(".", {}, &brk);
  platform::SystemClock clock;
  console::Console con(*terminal, *terminal, trailed_printer);
  runcontrol::RunTrail trail(con, files, ".", config.RawStore, serial, trail::IsoLocalNow, key);
  trailed_printer.SetTrail(&trail);
  std::optional<runcontrol::LimsDrop> lims;
  if (!config.LimsFolder.empty()) {
    lims.emplace(files, files, config.LimsFolder);
    trail.DropForLims(&*lims);
  }
  state::RunState run;

  bool started = false;
  state::ProgramEnd end =
      Run({con, clock, serial, files, &trail, &config.References}, trail, started, run);

  if (end.IsBreak()) {
    ShowLast(con, "*Break*");
  } else if (!end.Report().empty()) {
    ShowLast(con, end.Report());
  }
  // What is left of an unfinished page still goes out; a failed printer
  // leaves its notice on the screen, which stays readable after exit.
  try {
    con.FinishPrinter();
  } catch (const std::exception& e) {
    ShowLast(con, e.what());
  }
  if (started) {
    trail.Ended(end.ExitStatus(), end.IsBreak()          ? std::string_view("*Break*")
                                  : end.Report().empty() ? std::string_view("quit")
                                                         : std::string_view(end.Report()));
  }
  terminal->Restore();
  // The break notice stays on the screen; error reports also go to stderr.
  if (!end.IsBreak() && !end.Report().empty())
    std::fprintf(stderr, "granulog: %s\n", end.Report().c_str());
  return end.ExitStatus();
}

// The settings are checked before the terminal is taken: a setting that
// cannot be used is named on stderr and the program does not start.
std::optional<settings::Settings> LoadSettings() {
  platform::Files config_files;
  const settings::Loaded loaded = settings::Load(settings::ProcessEnvironment(), config_files);
  if (loaded.Ok()) return loaded.Value;
  for (const std::string& problem : loaded.Problems)
    std::fprintf(stderr, "granulog: %s\n", problem.c_str());
  std::fputs("granulog: not started; the settings are described in granulog(1), CONFIGURATION\n",
             stderr);
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) return commands::RunCommandLine(commands::Args(argv + 1, argv + argc));
  const std::optional<settings::Settings> config = LoadSettings();
  if (!config) return commands::kUsage;
  // A key that cannot be used is never quietly left out: the chains would
  // then prove less than the laboratory expects of them.
  std::optional<std::string> key;
  if (!config->TrailKey.empty()) {
    try {
      key = platform::ReadKeyFile(config->TrailKey);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "granulog: trail_key: %s\ngranulog: not started\n", e.what());
      return 1;
    }
  }
  try {
    return RunProgram(*config, key);
  } catch (const std::exception& e) {
    // Only the set-up of the ports can get here (the run itself is caught above).
    std::fprintf(stderr, "granulog: %s\n", e.what());
    return 1;
  }
}
