// The summary screen: its title rows with the destination, the transcript window with its
// keyword and concordance windows (summary_text_layout()), and the keys of the screen that the
// window does not take itself: a new page, Copy, the destination, the previous and next
// document, Note and Exit.

#include "screen/screen_routines.h"
#include "summary/keyword_summary.h"
#include "summary/summary_text.h"

namespace vbtx {

TranscriptLayout summary_text_layout() {
  TranscriptLayout layout;
  layout.text_top = 3;
  layout.arrow_column_in_keyword_colours = false;
  layout.arrow_after_long_annotations = false;
  layout.page_number_row = 2;
  layout.page_number_column = 8;
  layout.keyword_top = 3;
  layout.keyword_window_to_text_bottom = false;
  layout.page_range_in_keyword_window = false;
  layout.concordance_title_row = 20;
  layout.concordance_right = 69;
  layout.concordance_title_width = 68;
  layout.keyword_window_after_concordance = false;
  layout.moves_redraw_concordance = false;
  layout.screenful_stops_at_end = true;
  layout.next_hit_of_any_keyword = false;
  layout.goto_prompt = " PAGE > _____";
  layout.goto_column = 9;
  return layout;
}

void KeywordSummary::draw_summary_screen() {
  Screen& s = session_.screen;
  const ColourPair text_colours = colour(ColourElement::text_window);
  s.clear(text_colours.attribute());
  const std::uint8_t border = colour(ColourElement::border).attribute();
  const std::uint8_t title = colour(ColourElement::title).attribute();
  s.fill(1, 1, 2, 80, Cell{' ', border});
  s.put_text(1, 4, "Case", border);
  s.put_text(1, 36, "Witness", border);
  s.put_text(1, 64, "T-Date", border);
  s.put_text(2, 4, "Page", border);
  s.put_text(2, 33, " CUT & PASTE ", border);
  s.put_text(2, 64, "Pages", border);
  s.put_text(2, 69, right_aligned(header().first_page, 5) + "-" + right_aligned(header().last_page, 5), border);
  const bool printer = !channel_ || channel_->to_printer();
  s.put_text(2, 50, printer ? "To PRINTER " : "To  DISK   ", border);
  s.put_text(1, 8, (" " + case_title_).substr(0, 27), title);
  s.put_text(1, 43, (" " + header().witness).substr(0, 20), title);
  s.put_text(1, 71, header().date.substr(0, 8), title);
  show_strip(summary_screen_strip);
  window_.draw_concordance_window();
  window_.draw_keyword_window();
  window_.draw_text_window();
}

void KeywordSummary::enter_summary_screen() {
  extract_hits();
  window_.forget_pages();
  draw_summary_screen();
}

void KeywordSummary::summary_screen() {
  enter_summary_screen();
  while (!keyword_screen_ && !leave_) {
    const KeyState key = wait_command(summary_screen_strip);
    if (main_menu(key)) {
      if (!keyword_screen_ && !leave_) draw_summary_screen();
      continue;
    }
    if (window_.handle_key(key)) continue;
    switch (key) {
      case key_state::f4: channel_->new_page(); break;
      case key_state::f5:
        session_.screen.put_text(25, 36, "Copy", colour(ColourElement::master_keyword).attribute());
        copy_command();
        enter_summary_screen();
        break;
      case key_state::f6:
        channel_->change_destination();
        draw_summary_screen();
        break;
      case key_state::f7:
      case key_state::f8:
        next_document(key == key_state::f7 ? -1 : +1);
        draw_summary_screen();
        break;
      case key_state::f9:
        session_.screen.put_text(25, 67, "Note", colour(ColourElement::master_keyword).attribute());
        note_command();
        enter_summary_screen();
        break;
      case key_state::f10:
        channel_->finish_output();
        channel_->close();
        keywords_to_block();
        leave_ = Chain::to(program_name::report_menu);
        break;
      default: break;
    }
  }
}

}  // namespace vbtx
