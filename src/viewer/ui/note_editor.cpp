/*
 * Runs a note editor on the text screen. The edit loop redraws the window, waits for one key and
 * turns it into a call on a local NoteBuffer, which owns the text, the cursor and the wrapping.
 * The first row shown is kept beside the buffer and passed to draw by reference. Cut and paste
 * types cells from a saved image of the screen into the same buffer, and the next pass of the loop
 * shows the result.
 */
#include "viewer/ui/note_editor.h"

#include <algorithm>

#include "screen/screen_routines.h"
#include "screen/text_columns.h"

namespace vbtx {

namespace {

constexpr int editor_top = 17;
constexpr int editor_left = 5;

}  // namespace

NoteEditor::NoteEditor(ProgramContext& context, bool cut_and_paste)
    : context_(context), cut_and_paste_(cut_and_paste) {}

// Scrolls by the least that brings the cursor into the window: with first_row 0 and the cursor in
// row 9, first_row becomes 2 and rows 2 to 9 are shown. It stays put while the cursor moves inside
// the window.
void NoteEditor::draw(const NoteBuffer& buffer, std::size_t& first_row) {
  Screen& s = context_.screen();
  const std::uint8_t colours = context_.attribute(ColourElement::master_keyword);
  const auto& rows = buffer.rows();
  const NoteBuffer::Place place = buffer.place();
  if (place.row < first_row) first_row = place.row;
  if (place.row >= first_row + NoteBuffer::window_rows) first_row = place.row - NoteBuffer::window_rows + 1;
  s.fill(editor_top, editor_left, 24, editor_left + static_cast<int>(NoteBuffer::window_width) - 1, Cell{' ', colours});
  for (std::size_t r = 0; r < NoteBuffer::window_rows && first_row + r < rows.size(); ++r) {
    const NoteBuffer::Row& row = rows[first_row + r];
    s.put_text(editor_top + static_cast<int>(r), editor_left, buffer.text().substr(row.start, row.length), colours);
  }
  // A row of 64 characters ended by a hard break can have the cursor at column 64, one past the
  // window, so it is held on the last column.
  s.locate(editor_top + static_cast<int>(place.row - first_row),
           editor_left + static_cast<int>(std::min(place.column, NoteBuffer::window_width - 1)));
  s.set_cursor_shape(buffer.insert_mode() ? insert_cursor : normal_cursor);
  s.show_cursor(true);
}

std::optional<std::string> NoteEditor::edit(std::string_view text) {
  Screen& s = context_.screen();
  s.fill(16, 1, 24, 69, Cell{' ', context_.attribute(ColourElement::master_keyword)});
  context_.show_message(cut_and_paste_ ? "Press F9 to end note OR <ESC> to cancel note. Press F1 to CUT & PASTE."
                                       : "Press F9 to end note OR <ESC> to cancel note.");
  const auto finish = [&] {
    s.show_cursor(false);
    s.set_cursor_shape(normal_cursor);
  };
  NoteBuffer buffer(text);
  std::size_t first_row = 0;
  for (;;) {
    draw(buffer, first_row);
    const Key key = context_.console.wait_key();
    if (key.kind == KeyKind::character) {
      if (key.code == keychar::esc) {
        finish();
        return std::nullopt;
      }
      if (key.code == keychar::enter) {
        if (!buffer.enter()) context_.tone();
      } else if (key.code == keychar::backspace) {
        buffer.backspace();
      } else if (key.code >= 32 && key.code != 127) {  // ASCII and the code page's own characters
        if (!buffer.type_character(static_cast<char>(key.code))) context_.tone();
      } else {
        context_.tone();
      }
      continue;
    }
    if (key.kind != KeyKind::extended) continue;
    switch (key.code) {
      case scan::f1 + 8:  // F9 ends the note and keeps it
        finish();
        return buffer.text();
      case scan::f1:
        if (cut_and_paste_) cut_and_paste(buffer);
        break;
      case scan::insert: buffer.toggle_insert(); break;
      case scan::del: buffer.delete_character(); break;
      case scan::left: buffer.move_left(); break;
      case scan::right: buffer.move_right(); break;
      case scan::up: buffer.move_up(); break;
      case scan::down: buffer.move_down(); break;
      case scan::home: buffer.move_home(); break;
      case scan::end: buffer.move_end(); break;
      case scan::page_up: buffer.move_up(NoteBuffer::window_rows); break;
      case scan::page_down: buffer.move_down(NoteBuffer::window_rows); break;
      default: break;  // Shift+Tab and the rest are ignored
    }
  }
}

// The cells go through type_character, so in overtype mode they replace text, while each row's end
// is inserted as a break in either mode. At the limit the paste stops with the tone, and what was
// typed until then stays in the note.
void NoteEditor::cut_and_paste(NoteBuffer& buffer) {
  Screen& s = context_.screen();
  const int saved_row = s.cursor_row();
  const int saved_column = s.cursor_column();
  // Taken before row 25 is overwritten, so that the restore also brings the editor's message back.
  const std::string image = save_text_screen(s);
  s.put_text(25, 1, std::string(23, ' ') + "F2 = CUT  F3 = PASTE  ESC = EXIT" + std::string(22, ' '),
             context_.attribute(ColourElement::master_keyword));
  int row = 3;
  int column = 1;
  std::optional<std::pair<int, int>> first_corner;
  std::optional<std::pair<int, int>> second_corner;
  for (bool done = false; !done;) {
    s.locate(row, column);
    s.show_cursor(true);
    const Key key = context_.console.wait_key();
    if (key.is_character(keychar::esc)) break;
    if (key.kind != KeyKind::extended) continue;
    switch (key.code) {
      case scan::up: row = std::max(1, row - 1); break;
      case scan::down: row = std::min(24, row + 1); break;
      case scan::left: column = std::max(1, column - 1); break;
      case scan::right: column = std::min(80, column + 1); break;
      case scan::home: column = 1; break;
      case scan::end: column = 80; break;
      case scan::ctrl_left: column = std::max(1, column - 8); break;
      case scan::ctrl_right: column = std::min(80, column + 8); break;
      case scan::f1 + 1: first_corner = std::pair{row, column}; break;  // F2
      case scan::f1 + 2:                                                // F3
        // F3 does nothing before F2; a repeated F2 moves the first corner.
        if (first_corner) {
          second_corner = std::pair{row, column};
          done = true;
        }
        break;
      default: break;
    }
  }
  HelpPage no_help;
  restore_text_screen(s, 0, image, no_help);
  s.locate(saved_row, saved_column);
  // After Esc the second corner is still empty, so the note stays unchanged even when F2 was
  // pressed.
  if (!first_corner || !second_corner) return;
  // The corners may be marked in either order: (10, 40) then (5, 20) gives rows 5 to 10 and
  // columns 20 to 40.
  const int top = std::min(first_corner->first, second_corner->first);
  const int bottom = std::max(first_corner->first, second_corner->first);
  const int left = std::min(first_corner->second, second_corner->second);
  const int right = std::max(first_corner->second, second_corner->second);
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      // The image holds two bytes for a cell, the character first, row by row; with 80 columns,
      // row 3 column 1 is at 2 * (2 * 80 + 0) = 320.
      const char ch = static_cast<char>(image[static_cast<std::size_t>(2 * ((r - 1) * screen_columns + (c - 1)))]);
      const bool printable = ch >= 32 && ch <= 126;
      // Other characters become blanks instead of being skipped, which keeps the columns of the
      // cut aligned.
      if (!buffer.type_character(printable ? ch : ' ')) {
        context_.tone();
        return;
      }
    }
    if (!buffer.insert_hard_break()) {
      context_.tone();
      return;
    }
  }
}

}  // namespace vbtx
