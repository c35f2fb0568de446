// The keyboard as the program sees it: keys read by curses turned into
// program keys (one CP437 character, or "\0" + PC scan code).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/ports.h"

namespace platform {

// What one read of the terminal returned (wget_wch): a typed character,
// or a key code with its terminfo name (keyname()). nullopt for what is no
// program key (ignored). The caller handles KEY_RESIZE before this.
std::optional<console::Key> DecodeRead(bool is_key_code, char32_t value, std::string_view name);

// A key sequence the terminal sends (from terminfo): its bytes, the curses
// key code and the key's terminfo name.
struct KeySequence {
  std::string bytes;
  int code = 0;
  std::string name;
};

// Turns the bytes read from the terminal into program keys: UTF-8
// characters through MapTypedChar, the terminal's escape sequences through
// MapCursesKey. Reading the terminal in large blocks and decoding here
// costs one system call per block instead of two per byte.
class KeyDecoder {
 public:
  using Sink = std::function<void(console::Key)>;

  // Only sequences that begin with ESC and have a second byte are used.
  explicit KeyDecoder(std::vector<KeySequence> sequences);

  // Decodes bytes in order. Bytes that a longer key sequence could still
  // complete, and an unfinished UTF-8 character, wait for the next call.
  void Feed(std::string_view bytes, const Sink& sink);
  // True while the bytes held could begin a key sequence: the caller waits
  // the escape delay for more, then calls Flush().
  bool AwaitsSequence() const { return !held_.empty(); }
  // Nothing more came: a held complete sequence is its key, anything else
  // is Esc followed by the rest taken as typed.
  void Flush(const Sink& sink);
  // Forgets the bytes held (type-ahead discarded).
  void Reset() {
    held_.clear();
    utf8_.clear();
  }

 private:
  void FeedByte(std::uint8_t b, const Sink& sink);
  void Resolve(bool final, const Sink& sink);
  void Emit(std::optional<console::Key> key, const Sink& sink);

  std::vector<KeySequence> sequences_;  // sorted by bytes
  std::string held_;                    // from an ESC on
  std::string utf8_;                    // an unfinished character
  std::size_t utf8_length_ = 0;
};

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
