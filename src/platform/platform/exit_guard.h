// Gives the terminal back on every way out of the program: at exit and on
// the fatal signals (HUP, TERM, QUIT, ABRT, SEGV), whose handlers restore
// and then re-raise the signal with its default action.
#pragma once

namespace platform {

// Registers `restore` (idempotent, callable from a signal handler). Only one
// is registered at a time; the handlers in place before are kept and put
// back by RemoveExitGuard().
void InstallExitGuard(void (*restore)());
void RemoveExitGuard();

}  // namespace platform
