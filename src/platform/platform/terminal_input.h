// The keyboard side of the terminal: bytes read in blocks from a descriptor
// of its own on the terminal, decoded into program keys and queued.
#pragma once

#include <optional>

#include "platform/platform.h"
#include "posix_util.h"
#include "terminal_keys.h"

namespace platform {

class TerminalInput {
 public:
  // Opens the terminal of standard input once more, without blocking, so
  // that the descriptor the shell shares keeps its flags. The key
  // sequences come from the terminfo entry curses has loaded. Throws
  // std::system_error when the terminal cannot be opened.
  explicit TerminalInput(int escape_delay_ms);

  // The descriptor to poll for keys.
  int Fd() const { return fd_.Get(); }

  // Reads all the terminal holds now into the queue (waiting the escape
  // delay when the bytes end inside a key sequence); stops at the break
  // key. True when a key was lost to a full queue for the first time since
  // it was last empty: the one bell for the overflow.
  bool ReadAvailable(const BreakSignal& brk);

  bool Empty() const { return keys_.Empty(); }
  std::optional<console::Key> Take() { return keys_.Take(); }
  // Drops the queue, a key sequence begun, and what the terminal holds unread.
  void Discard();

 private:
  UniqueFd fd_;
  int escape_delay_ms_;
  KeyDecoder decoder_;
  PendingKeys keys_;
};

}  // namespace platform
