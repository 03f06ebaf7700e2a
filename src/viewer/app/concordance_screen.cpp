// The concordance screen: the hits of the current keyword in the current document, seven
// entries a row over 17 rows from row 6.

#include <algorithm>

#include "viewer/app/viewer.h"
#include "viewer/app/viewer_layout.h"

namespace vbtx {

namespace {
constexpr int first_entry_row = 6;
constexpr int entry_rows = 17;
}  // namespace

void Viewer::draw_concordance_screen() {
  Screen& s = session_.screen;
  s.clear(normal().attribute());
  draw_case_header(44);
  clear_work_area(s, colour(ColourElement::concordance));
  const std::uint8_t a = colour(ColourElement::concordance).attribute();
  if (keywords_.empty()) {
    s.put_text(3, 2, "No keywords", a);
  } else {
    s.put_text(3, 2, "Keyword " + std::to_string(keywords_.current()) + ": " + keywords_.entry(keywords_.current()).text, a);
    s.put_text(4, 2, std::to_string(window_.hits().lines.size()) + " hits in this document", a);
  }
  window_.draw_concordance(first_entry_row, entry_rows, window_.concordance_screen_first_row());
  show_strip(concordance_strip);
}

void Viewer::concordance_screen() {
  extract_hits();
  draw_concordance_screen();
  while (screen_ == ViewerScreen::concordance && !leave_) {
    const KeyState key = wait_command(concordance_strip, false);
    if (key == key_state::shift_f1 || key == key_state::f10) {
      screen_ = ViewerScreen::text;
      return;
    }
    if (main_menu(key)) {
      if (screen_ == ViewerScreen::concordance && !leave_) draw_concordance_screen();
      continue;
    }
    switch (key) {
      case key_state::f1: window_.change_keyword(keywords_.current() - 1); break;
      case key_state::f2: window_.change_keyword(keywords_.current() + 1); break;
      case key_state::f8:
        window_.set_concordance_window(!window_.concordance_window_on());
        break;
      case key_state::left: window_.move_concordance(-1); break;
      case key_state::right: window_.move_concordance(+1); break;
      case key_state::up: window_.move_concordance(-7); break;
      case key_state::down: window_.move_concordance(+7); break;
      case key_state::page_up: window_.move_concordance(-7 * entry_rows); break;
      case key_state::page_down: window_.move_concordance(+7 * entry_rows); break;
      default: continue;
    }
    draw_concordance_screen();
  }
}

}  // namespace vbtx
