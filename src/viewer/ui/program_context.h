#pragma once
// What every screen of an interactive program works with: the session, the console it reads
// keys from, the one field editor of the program, the saved-screen stack, and the small
// helpers each screen needs (the colours of the control file, the tone, row 25 and a text
// field). A program makes one context for its run and hands it to each of its screens.

#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "screen/edit_field.h"
#include "screen/key_state.h"
#include "screen/saved_screens.h"
#include "selection/hand_over_block.h"
#include "selection/session.h"
#include "setup/colour_pair.h"

namespace vbtx {

// How read_field prepares a field besides its place and width.
struct FieldRequest {
  std::string preset;         // the text edited in place when `edit_shown` is set
  bool edit_shown = false;    // entry mode 2: the preset is shown and edited
  char shown_fill = ' ';      // what pads the shown preset to the width
  bool digits_only = false;   // characters outside 0-9 are refused with the tone
  KeyState* ended = nullptr;  // receives the key state that ended the field
};

class ProgramContext {
 public:
  // Keys are read from `keyboard` (the session's own or a keyboard in front of it).
  ProgramContext(Session& session, Keyboard& keyboard);
  ProgramContext(const ProgramContext&) = delete;
  ProgramContext& operator=(const ProgramContext&) = delete;

  Session& session;
  Console console;
  FieldEditor field;
  ScreenStack stack;

  Screen& screen() const { return session.screen; }
  // The colours of an element and the normal colours, as the control file gives them.
  ColourPair colour(ColourElement element) const { return session.block.colour_pairs[element]; }
  ColourPair normal() const { return session.block.normal_colours; }
  std::uint8_t attribute(ColourElement element) const { return colour(element).attribute(); }
  // The short tone of a refused key or value.
  void tone() const { session.screen.tone(260, 2); }

  // Row 25: `text` cut or padded to 80 columns in `colours` (the master keyword colours when
  // none are given).
  void show_message(const std::string& text) const;
  void show_message(const std::string& text, ColourPair colours) const;

  // Waits for a command key with the field editor (maximum length 0), `strip` being the
  // strip number row 25 shows; `show_strip` draws a strip for the Shift watch (none: the
  // watch changes the number only).
  KeyState wait_command(int strip, bool esc_allowed, bool strip_watch);

  // Reads a text field of `width` characters at (row, column) with Esc allowed, in the master
  // keyword colours; nothing on Esc.
  std::optional<std::string> read_field(int row, int column, int width, const FieldRequest& request = {});

  // A key read with the cursor shown at (row, column); the cursor is hidden again after.
  Key wait_key_at(int row, int column);
};

}  // namespace vbtx
