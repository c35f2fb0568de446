// The soak's transfers: records the instrument might send, a random share
// of them corrupted, made from a fixed seed so every run sends the same.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "state/run_state.h"

namespace soak {

struct Transfer {
  enum class Kind { Good, TooMuchNoise, DroppedLines, EarlyEnd, Overflow };
  Kind kind = Kind::Good;
  std::string bytes;          // what goes down the line
  state::RawRecord values{};  // Good: MsRaw(1..338) as the program must take it
  std::string reason;         // bad: the line that says why the record was refused
};

// `count` transfers, the last one good. Every transfer ends with a
// character the program must take (a record's last delimiter, the CTRL-Z
// of a cut-off record), and those it gives up early (too much noise) are
// short enough to go out in one write, so nothing of a transfer can reach
// the next attempt.
std::vector<Transfer> MakeTransfers(int count, std::uint32_t seed);

}  // namespace soak
