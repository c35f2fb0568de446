// The answer line on the real terminal, for the paste benchmark: asks one
// question after another, as the description does, until the break key.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "platform/platform.h"
#include "state/program_end.h"

namespace {

// Printed output is off in this run: the bytes go nowhere.
class NoPrinter : public console::PrinterPort {
 public:
  std::optional<std::string> Write(std::string_view) override { return std::nullopt; }
  std::optional<std::string> Finish() override { return std::nullopt; }
};

}  // namespace

int main() {
  try {
    platform::BreakSignal brk;
    platform::Terminal terminal(brk);
    NoPrinter printer;
    console::Console con(terminal, terminal, printer);
    con.SetColors(0, 15);
    con.ClearScreen();
    try {
      for (;;) {
        con.Out().LineEnd();
        con.Out().Text("Operator Name: [");
        con.AskLine("] ", false);
      }
    } catch (const state::ProgramEnd& end) {
      con.Out().LineEnd();
      con.Out().Text(end.Report());
      con.Refresh();
      terminal.Restore();
      return end.ExitStatus();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "paste_prompt: %s\n", e.what());
    return 1;
  }
}
