#pragma once
// The field editor: the one key reader of every screen. With a maximum length of 0 it is the
// command-key reader (it waits for one function, cursor or control key and reports its key
// state); with a maximum length above 0 it is a one-line entry field drawn with underscores,
// with overtype and insert editing, that ends on Enter, Esc, Tab or a function or cursor key.

#include <functional>
#include <string>

#include "platform/console.h"
#include "platform/screen.h"
#include "screen/key_state.h"

namespace vbtx {

// Entry modes: where the editor starts. Each mode does its own step and then those of the
// modes after it.
namespace entry_mode {
inline constexpr int fresh_field = 0;    // print maximum-length "_" at the cursor, then 1
inline constexpr int clear_text = 1;     // empty the text, cursor position 1, then 2
inline constexpr int edit_shown = 2;     // base column = cursor column - 1, changed = 0, then 3
inline constexpr int continue_edit = 3;  // entry colours, cursor shown for a field; key loop
}  // namespace entry_mode

// The documented key that shows the main-menu strip (strip 0) until the next key, on
// terminals where a held Shift key cannot be seen. It is F12.
inline constexpr int strip_key_scan_code = 134;

// The field editor state. A program keeps one for its whole run.
struct FieldEditor {
  std::string text;                     // the field contents; also the result
  int cursor_position = 1;              // 1-based position within the text, 1 to length + 1
  int maximum_length = 0;               // 0 = command-key reader; otherwise the field width
  int base_column = 0;                  // screen column of the field's first character minus 1
  int entry_mode = 0;                   // 0-3, see entry_mode; reset to 0 at the end of a field
  bool esc_allowed = false;             // Esc ends the field with key state 99; reset at the end
  bool strip_watch = false;             // watch the Shift keys while waiting; reset at the end
  bool insert = false;                  // insert mode; always off at the end of a field
  bool cursor_visible = false;          // on while a field of maximum length above 0 is edited
  bool changed = false;                 // set by typing, Delete and Backspace; cleared by entry modes 0-2
  KeyState key_state = key_state::esc;  // the result; the caller sets 99 before the call
  int strip_number = 0;                 // the strip shown on row 25; the Shift watch shows 0 meanwhile

  // Further switches a caller sets before a call; every end of a field resets them.
  bool digits_only = false;  // a typed character outside 0-9 is rejected with the tone
  bool upper_case = false;   // letters a-z are turned into A-Z as they are typed
  bool no_echo = false;      // typed characters are taken into the text but not printed

  // The entry colours (the master keyword colours) and the normal text colours restored at
  // the end of a field; both come from the control file.
  ColourPair entry_colours{15, 1};
  ColourPair normal_colours{7, 0};

  // Draws strip `strip_number` on row 25 (the main-menu strip for 0). Called by the Shift
  // watch; when empty, the watch changes the strip number only.
  std::function<void(int strip_number)> show_strip;
};

// Runs the field editor on `field` until a key ends the field. The caller has set the
// maximum length, the Esc-allowed and strip-watch flags, the entry mode and the key state
// 99, and placed the screen's cursor on the first column of the field. Results: text,
// key_state, changed, cursor_position.
void edit_field(Console& console, FieldEditor& field);

// A command-key wait: edit_field with maximum length 0 and entry mode 1. Returns the key
// state (99 when the key had none).
KeyState wait_for_command_key(Console& console, FieldEditor& field, bool esc_allowed, bool strip_watch);

}  // namespace vbtx
