/*
 * Shows the hits of the current keyword and lets the user step through hits and keywords. The loop
 * turns each key into a call on the transcript window, which holds the position, and then redraws
 * the whole screen from that state. Hits must be extracted before the first draw, which reads
 * their number. The loop ends when another screen comes to the front.
 */
#include "viewer/app/concordance_screen.h"

#include "viewer/app/viewer.h"

namespace vbtx {

namespace {
constexpr int first_entry_row = 6;
// The entries fill rows 6 to 22. At seven a row that is 7 * 17 = 119 entries, the step of the page
// keys.
constexpr int entry_rows = 17;
}  // namespace

void ConcordanceScreen::draw() {
  ProgramContext& context = viewer_.context();
  const KeywordList& keywords = viewer_.keyword_list();
  TranscriptWindow& window = viewer_.window();
  Screen& s = context.screen();
  s.clear(context.normal().attribute());
  viewer_.draw_case_header(44);
  clear_work_area(s, context.colour(ColourElement::concordance));
  const std::uint8_t a = context.attribute(ColourElement::concordance);
  if (keywords.empty()) {
    s.put_text(3, 2, "No keywords", a);
  } else {
    s.put_text(3, 2, "Keyword " + std::to_string(keywords.current()) + ": " + keywords.entry(keywords.current()).text,
               a);
    s.put_text(4, 2, hits_in_document(window.hits().lines.size()), a);
  }
  window.draw_concordance(first_entry_row, entry_rows, window.concordance_screen_first_row());
  viewer_.show_strip(concordance_strip);
}

void ConcordanceScreen::run() {
  Viewer& v = viewer_;
  TranscriptWindow& window = v.window();
  const KeywordList& keywords = v.keyword_list();
  v.extract_hits();
  draw();
  while (v.in_front(ViewerScreen::concordance)) {
    const KeyState key = v.wait_command(concordance_strip, false);
    if (key == key_state::shift_f1 || key == key_state::f10) {
      v.bring_to_front(ViewerScreen::text);
      return;
    }
    if (v.main_menu(key)) {
      // A menu command may have brought another screen to the front, which this draw would
      // overwrite.
      if (v.in_front(ViewerScreen::concordance)) draw();
      continue;
    }
    switch (key) {
      case key_state::f1: window.change_keyword(keywords.current() - 1); break;
      case key_state::f2: window.change_keyword(keywords.current() + 1); break;
      case key_state::f8: window.set_concordance_window(!window.concordance_window_on()); break;
      case key_state::left: window.move_concordance(-1); break;
      case key_state::right: window.move_concordance(+1); break;
      case key_state::up: window.move_concordance(-7); break;
      case key_state::down: window.move_concordance(+7); break;
      case key_state::page_up: window.move_concordance(-7 * entry_rows); break;
      case key_state::page_down: window.move_concordance(+7 * entry_rows); break;
      // Keys without a meaning here skip the redraw.
      default: continue;
    }
    draw();
  }
}

}  // namespace vbtx
