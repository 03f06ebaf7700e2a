#pragma once
// Translation of the bytes a terminal sends into PC keys, through constant tables. It knows
// the sequences of xterm-compatible terminals (xterm, VTE terminals, tmux, screen), the rxvt
// family and the Linux console.

#include <cstddef>
#include <string_view>

#include "platform/keyboard.h"

namespace vbtx {

// The terminal families whose sequences differ. On the Linux console and in rxvt Shift+F1
// and Shift+F2 send what xterm sends for F11 and F12.
enum class KeyFlavour { xterm, linux_console };

// The family of a terminal type ($TERM): linux_console for "linux*", "rxvt*" and "con*",
// xterm for every other.
KeyFlavour key_flavour_for(std::string_view terminal_type);

struct KeyParse {
  enum class Status {
    key,         // `key` is complete; `length` bytes were used
    unknown,     // `length` bytes form a sequence the tables do not know: no key
    incomplete,  // the bytes could be the start of a longer sequence: read more first
  };
  Status status = Status::incomplete;
  Key key;
  std::size_t length = 0;
};

// Translates the key at the start of `bytes`. A lone Esc byte is incomplete: the caller
// decides after a short wait that it was the Esc key (finish_key_bytes).
KeyParse parse_key_bytes(std::string_view bytes, KeyFlavour flavour);

// What the bytes are when no more arrive: a lone Esc is the Esc key, an unfinished sequence
// is unknown (all of its bytes are used), anything else as parse_key_bytes says.
KeyParse finish_key_bytes(std::string_view bytes, KeyFlavour flavour);

}  // namespace vbtx
