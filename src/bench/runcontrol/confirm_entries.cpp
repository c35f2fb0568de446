// "All entries correct? [Y] ": only an empty answer, y or Y confirm.
#include "runcontrol/run_control.h"

namespace runcontrol {

bool ConfirmEntries(console::Console& con, state::RunState& run) {
  con.Out().LineEnd();
  run.Answer = con.AskLine("All entries correct? [Y] ", false);
  return run.Answer.empty() || run.Answer == "y" || run.Answer == "Y";
}

}  // namespace runcontrol
