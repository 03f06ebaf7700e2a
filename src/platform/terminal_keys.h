#pragma once
// Translation of the bytes a terminal sends into PC keys, through constant tables. It knows
// the sequences of xterm-compatible terminals (xterm, VTE terminals, tmux, screen), the rxvt
// family and the Linux console.

#include <cstddef>
#include <string>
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

// Text beyond ASCII at the start of `bytes`, typed or pasted: the run of printable bytes from
// there (ASCII and UTF-8, up to a control character or Esc), folded into code page 437 as the
// suite folds all outside text (fold_text): "é" stays "é", a curly quote becomes a straight
// one, a dash "-" between two letters or digits and "--" elsewhere. `previous` is the
// character key just before the run (0 for none), which decides a dash at its start. The run
// is incomplete when it ends inside a UTF-8 sequence: more bytes are to be read first.
struct TypedText {
  std::string characters;  // code page 437, possibly several for one character ("...")
  std::size_t length = 0;  // bytes used
  bool incomplete = false;
};
TypedText parse_typed_text(std::string_view bytes, char previous);

}  // namespace vbtx
