// The keyboard as the program sees it: keys read by curses turned into
// program keys (one CP437 character, or "\0" + PC scan code).
#pragma once

#include <optional>
#include <string_view>

#include "console/ports.h"

namespace platform {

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
