#include "exit_guard.h"

#include <signal.h>

#include <cstdlib>

namespace platform {
namespace {

constexpr int kFatalSignals[] = {SIGHUP, SIGTERM, SIGQUIT, SIGABRT, SIGSEGV};
constexpr int kCount = sizeof kFatalSignals / sizeof kFatalSignals[0];

// Static because atexit and signal handlers take no argument: what to run,
// and the handlers that were in place before ours.
void (*volatile g_restore)() = nullptr;
struct sigaction g_previous[kCount];
bool g_atexit_registered = false;

void RunRestore() {
  if (void (*restore)() = g_restore) restore();
}

void OnFatalSignal(int signal_number) {
  RunRestore();
  // SA_RESETHAND made the action the default again; the signal is blocked
  // until this handler returns and then ends the program as it would have.
  ::raise(signal_number);
}

}  // namespace

void InstallExitGuard(void (*restore)()) {
  g_restore = restore;
  if (!g_atexit_registered) {
    std::atexit(RunRestore);
    g_atexit_registered = true;
  }
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  for (int i = 0; i < kCount; ++i) {
    ::sigaction(kFatalSignals[i], nullptr, &g_previous[i]);
    // A signal the caller chose to ignore (nohup) stays ignored.
    if (g_previous[i].sa_handler == SIG_IGN) continue;
    ::sigaction(kFatalSignals[i], &action, nullptr);
  }
}

void RemoveExitGuard() {
  for (int i = 0; i < kCount; ++i) ::sigaction(kFatalSignals[i], &g_previous[i], nullptr);
  g_restore = nullptr;
}

}  // namespace platform
