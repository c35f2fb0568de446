// A small program on the real Terminal, driven under tmux by the terminal
// tests: draws a screen, echoes each key's codes, ends on "q" or Ctrl+C.
#include <cstdio>
#include <string>

#include "console/screen.h"
#include "platform/platform.h"
#include "state/program_end.h"

namespace {

void Write(console::Screen& screen, int line, const std::string& cp437) {
  screen.MoveCursor(line, 1);
  for (char c : cp437) screen.Put(static_cast<std::uint8_t>(c));
}

}  // namespace

int main() {
  try {
    platform::BreakSignal brk;
    platform::Terminal terminal(brk);
    console::Screen screen;
    screen.SetColors(0, 15);
    screen.Clear();
    Write(screen, 1, "Probe \xC9\xCD\xBB \xB0\xED \x01 ready");
    screen.SetColors(31, 0);
    Write(screen, 25, "Press any key to continue");
    screen.SetColors(0, 15);
    screen.MoveCursor(3, 1);
    terminal.Show(screen);
    for (int count = 1;; ++count) {
      terminal.WaitForKey(std::nullopt);
      console::Key key = *terminal.TakeKey();
      std::string codes;
      for (char c : key) codes += " " + std::to_string(static_cast<unsigned char>(c));
      Write(screen, 10, "key " + std::to_string(count) + ":" + codes + "        ");
      terminal.Show(screen);
      if (key == "q") break;
    }
    terminal.Restore();
    return 0;
  } catch (const state::ProgramEnd& end) {
    std::fprintf(stderr, "%s\n", end.Report().c_str());
    return end.ExitStatus();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "probe: %s\n", error.what());
    return 1;
  }
}
