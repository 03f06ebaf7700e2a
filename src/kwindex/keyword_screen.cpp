// The keyword screen of VBTX004. The keywords are searched when the report runs, document by
// document, so the editor itself does not search.

#include "kwindex/keyword_screen.h"

#include "kwindex/keyword_index.h"

namespace vbtx {

namespace {

constexpr const char* keyword_strip =
    " 1=Add Wrd  2=Delete  3=Clear  4=Load  5=Save  6=CngDev  7=PrtRpt 9=Edit 10=Exit";

}  // namespace

// The editor does no searching on this screen, so there are no hit counts to show.
KeywordEditorStyle keyword_index_editor_style() {
  KeywordEditorStyle style;
  style.hit_counts = false;
  style.pointer_on_empty_list = true;
  style.edit_fill = '_';
  return style;
}

KeywordIndexScreen::KeywordIndexScreen(KeywordIndex& program) : program_(program) {}

// Clears first and then repaints everything from the program's current state, so no caller has to
// track which part of the screen changed.
void KeywordIndexScreen::draw() {
  Screen& s = program_.session().screen;
  const std::uint8_t a = program_.normal().attribute();
  s.clear(a);
  program_.draw_title_bar();
  program_.editor().draw_help_rows();
  program_.editor().draw_rows();
  s.put_text(4, 61, "*  KEYWORD INDEX  *", a);
  program_.draw_destination();
  s.put_text(12, 60, std::to_string(program_.selected_count()) + " DOCUMENTS ", a);
  program_.show_strip(keyword_strip);
}

void KeywordIndexScreen::run() {
  draw();
  while (!program_.leaving()) {
    const KeyState key = program_.wait_command();
    // A key without a case of its own goes to the list editor, which handles the list commands and
    // the cursor keys. After each key the whole screen is drawn again.
    switch (key) {
      case key_state::f6: program_.change_destination(); break;
      case key_state::f7: program_.keyword_index_report(); break;
      case key_state::f10: program_.leave(Chain::to(program_name::report_menu)); return;
      default: program_.editor().handle_key(key); break;
    }
    // A handler may itself have made the program leave; the screen is then not drawn again.
    if (program_.leaving()) return;
    draw();
  }
}

}  // namespace vbtx
