/*
 * Draws the cut and paste screen and turns its keys into copies, notes, document changes and
 * report channel calls. Each key is offered first to the main menu, then to the text window, and
 * only then to the screen's own commands. The document, hits and channel belong to the program and
 * are read from it at each drawing, so a command must bring them up to date before the screen is
 * drawn again.
 */
#include "summary/summary_screen.h"

#include "screen/screen_routines.h"
#include "summary/keyword_summary.h"
#include "summary/summary_text.h"

namespace vbtx {

// Fits the transcript window to this screen: the header takes rows 1 and 2, so text and keyword
// window start at row 3, and the page number at column 8 follows the label "Page" in columns 4 to
// 7.
TranscriptLayout summary_text_layout() {
  TranscriptLayout layout;
  layout.text_top = 3;
  layout.arrow_column_in_keyword_colours = false;
  layout.page_number_row = 2;
  layout.page_number_column = 8;
  layout.keyword_top = 3;
  layout.keyword_window_to_text_bottom = false;
  layout.page_range_on_row_2 = false;
  layout.concordance_title_row = 20;
  layout.concordance_right = 69;
  layout.concordance_title_width = 68;
  layout.keyword_window_after_concordance = false;
  layout.moves_redraw_concordance = false;
  layout.singular_hit_count = false;
  layout.next_hit_of_any_keyword = false;
  layout.goto_prompt = " PAGE > _____";
  layout.goto_column = 9;
  return layout;
}

SummaryScreen::SummaryScreen(KeywordSummary& program) : program_(program), copy_(program), note_(program) {}

void SummaryScreen::draw() {
  ProgramContext& context = program_.context();
  const DocumentHeader& header = program_.header();
  const ReportChannel* channel = program_.report_channel();
  Screen& s = context.screen();
  const auto colour = [&](ColourElement element) { return context.colour(element); };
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
  s.put_text(2, 69, right_aligned(header.first_page, 5) + "-" + right_aligned(header.last_page, 5), border);
  // With no channel the header names the printer.
  const bool printer = !channel || channel->to_printer();
  s.put_text(2, 50, printer ? "To PRINTER " : "To  DISK   ", border);
  // The leading blank counts in the cut, so 26 characters of the title are shown and end at column
  // 34, before "Witness" at 36.
  s.put_text(1, 8, (" " + program_.case_title()).substr(0, 27), title);
  s.put_text(1, 43, (" " + header.witness).substr(0, 20), title);
  s.put_text(1, 71, header.date.substr(0, 8), title);
  program_.show_strip(summary_screen_strip);
  TranscriptWindow& window = program_.window();
  window.draw_concordance_window();
  window.draw_keyword_window();
  window.draw_text_window();
}

// Extracts the hits and drops the window's pages before drawing, since draw does neither. Copy and
// Note come back through here; the other commands only redraw.
void SummaryScreen::enter() {
  program_.extract_hits();
  program_.window().forget_pages();
  draw();
}

void SummaryScreen::run() {
  KeywordSummary& p = program_;
  ProgramContext& context = p.context();
  const std::uint8_t master = context.attribute(ColourElement::master_keyword);
  enter();
  while (p.summary_screen_in_front()) {
    const KeyState key = p.wait_command(summary_screen_strip);
    if (p.main_menu(key)) {
      if (p.summary_screen_in_front()) draw();
      continue;
    }
    if (p.window().handle_key(key)) continue;
    ReportChannel& channel = *p.report_channel();
    switch (key) {
      case key_state::f4: channel.new_page(); break;
      case key_state::f5:
        context.screen().put_text(25, 36, "Copy", master);
        copy_.copy_command();
        enter();
        break;
      case key_state::f6:
        channel.change_destination();
        // The header shows the destination, so it must be drawn after the change.
        draw();
        break;
      case key_state::f7:
      case key_state::f8:
        // The document stays the same when there is none in that direction or it cannot be loaded;
        // the redraw then still removes the loading box.
        p.next_document(key == key_state::f7 ? -1 : +1);
        draw();
        break;
      case key_state::f9:
        context.screen().put_text(25, 67, "Note", master);
        note_.note_command();
        enter();
        break;
      case key_state::f10:
        // The order counts: output is finished while the channel is still open, and the keywords
        // are put into the block before the program chains to the report menu.
        channel.finish_output();
        channel.close();
        p.keywords_to_block();
        p.leave(Chain::to(program_name::report_menu));
        break;
      default: break;
    }
  }
}

}  // namespace vbtx
