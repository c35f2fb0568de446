// The ordinary end: files are closed by their owners as the stack unwinds;
// main restores the terminal and leaves the screen as it stands.
#include "runcontrol/run_control.h"
#include "state/program_end.h"

namespace runcontrol {

void EndProgram() { throw state::ProgramEnd::Ordinary(); }

}  // namespace runcontrol
