/*
 * Prepares the one shared field editor and row 25 for the screens of a program. The field keeps
 * its settings between calls, so the methods that use it set what they depend on before handing it
 * over, and take the colours from the session's block anew each time.
 */
#include "viewer/ui/program_context.h"

#include "screen/text_columns.h"

namespace vbtx {

ProgramContext::ProgramContext(Session& session_, Keyboard& keyboard)
    : session(session_), console(session_.screen, keyboard) {
  field.entry_colours = colour(ColourElement::master_keyword);
  field.normal_colours = normal();
}

void ProgramContext::show_message(const std::string& text) const {
  show_message(text, colour(ColourElement::master_keyword));
}

void ProgramContext::show_message(const std::string& text, ColourPair colours) const {
  session.screen.put_text(25, 1, padded(text, 80), colours.attribute());
}

KeyState ProgramContext::wait_command(int strip, bool esc_allowed, bool strip_watch) {
  field.strip_number = strip;
  field.entry_colours = colour(ColourElement::master_keyword);
  field.normal_colours = normal();
  return wait_for_command_key(console, field, esc_allowed, strip_watch);
}

std::optional<std::string> ProgramContext::read_field(int row, int column, int width, const FieldRequest& request) {
  Screen& s = session.screen;
  field.maximum_length = width;
  field.esc_allowed = true;
  field.strip_watch = false;
  field.key_state = key_state::esc;
  field.digits_only = request.digits_only;
  field.entry_colours = colour(ColourElement::master_keyword);
  field.normal_colours = normal();
  if (request.edit_shown) {
    std::string shown = request.preset.substr(0, static_cast<std::size_t>(width));
    // Only the shown copy is filled up: preset AB at width 5 with fill '_' shows AB___, while the
    // text to edit stays AB.
    shown.resize(static_cast<std::size_t>(width), request.shown_fill);
    s.put_text(row, column, shown, attribute(ColourElement::master_keyword));
    field.text = request.preset.substr(0, static_cast<std::size_t>(width));
    field.cursor_position = 1;
    field.entry_mode = entry_mode::edit_shown;
  } else {
    field.entry_mode = entry_mode::fresh_field;
  }
  s.locate(row, column);
  edit_field(console, field);
  const KeyState ended = field.key_state;
  // wait_command does not set the length itself, so it goes back to 0 here; otherwise the next
  // command wait would start with this field's width.
  field.maximum_length = 0;
  if (request.ended) *request.ended = ended;
  // Esc gives nothing, even when characters had been typed.
  if (ended == key_state::esc) return std::nullopt;
  return field.text;
}

Key ProgramContext::wait_key_at(int row, int column) {
  Screen& s = session.screen;
  s.locate(row, column);
  s.show_cursor(true);
  const Key key = console.wait_key();
  s.show_cursor(false);
  return key;
}

}  // namespace vbtx
