// The keyboard as the program sees it: keys read by curses turned into
// program keys (one CP437 character, or "\0" + PC scan code).
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string_view>

#include "console/ports.h"

namespace platform {

// What one read of the terminal returned (wget_wch): a typed character,
// or a key code with its terminfo name (keyname()). nullopt for what is no
// program key (ignored). The caller handles KEY_RESIZE before this.
std::optional<console::Key> DecodeRead(bool is_key_code, char32_t value, std::string_view name);

// The keys read from the terminal and not yet taken by the program, oldest
// first. At most kCapacity wait: a paste larger than the program can take
// loses what does not fit instead of growing memory without end.
class PendingKeys {
 public:
  static constexpr std::size_t kCapacity = 4096;

  enum class Added {
    Kept,
    Dropped,       // the queue was full
    DroppedFirst,  // the first key lost since the queue was last empty: one bell
  };

  Added Add(console::Key key);
  // The oldest key; nullopt when none waits.
  std::optional<console::Key> Take();
  // Drops every waiting key (type-ahead discarded); a later overflow bells again.
  void Clear();
  bool Empty() const { return keys_.empty(); }
  std::size_t Size() const { return keys_.size(); }

 private:
  std::deque<console::Key> keys_;
  bool overflowed_ = false;  // a key was dropped since the queue was last empty
};

// A character typed (wget_wch returned OK): ENTER (CR or LF) is 13,
// DEL and BS are backspace 8, other control codes stay as they are, and
// anything else is its CP437 byte; nullopt for a character the code page
// lacks (ignored).
std::optional<console::Key> MapTypedChar(char32_t c);

// A key code (wget_wch returned KEY_CODE_YES) with its terminfo name
// (keyname()), which identifies the modified keys that curses numbers only
// at run time ("kLFT5" is Ctrl+Left). nullopt for keys without a PC code.
std::optional<console::Key> MapCursesKey(int code, std::string_view name);

}  // namespace platform
