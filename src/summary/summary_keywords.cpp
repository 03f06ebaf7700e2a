// The keyword list screen of the keyword summary: the case header, the keyword list editor
// (without Erase) and the keyword-window switch. Every keyword added, loaded or edited is
// searched at once over the selected documents.

#include <new>

#include "summary/summary_keywords.h"

#include "summary/keyword_summary.h"
#include "summary/summary_text.h"

namespace vbtx {

KeywordEditorStyle summary_keyword_style() {
  KeywordEditorStyle style;
  style.list_again_when_gone = false;
  return style;
}

KeywordEditorHooks KeywordSummary::keyword_hooks() {
  KeywordEditorHooks hooks;
  hooks.search = [this](int number) { return search_entry(number); };
  hooks.changed = [this] {
    window_.set_selected_entry(1);
    extract_hits();
  };
  return hooks;
}

void SummaryKeywordScreen::draw() {
  ProgramContext& context = program_.context();
  const DocumentHeader& header = program_.header();
  Screen& s = context.screen();
  s.clear(context.normal().attribute());
  const std::uint8_t labels = context.attribute(ColourElement::border);
  const std::uint8_t values = context.attribute(ColourElement::title);
  s.fill(1, 1, 1, 80, Cell{' ', labels});
  s.put_text(1, 4, "Case", labels);
  s.put_text(1, 8, program_.case_title().substr(0, 27), values);
  s.put_text(1, 36, "Witness", labels);
  s.put_text(1, 44, header.witness.substr(0, 19), values);
  s.put_text(1, 64, "T-Date", labels);
  s.put_text(1, 72, header.date.substr(0, 8), values);
  program_.editor().draw_help_rows();
  program_.editor().draw_rows();
  program_.show_strip(summary_keyword_list_strip);
}

bool KeywordSummary::search_entry(int number) {
  KeywordEntry& entry = keywords_.entry(number);
  entry.clear_results();
  try {
    search_keyword(entry, search_scope());
  } catch (const std::bad_alloc&) {
    // Out of memory while collecting hits: the word's hit lists are cleared.
    entry.clear_results();
  } catch (const RunTimeError&) {
    // Errors while adding a search word are handled here: the word keeps what was found.
  }
  extract_hits();
  return true;
}

void SummaryKeywordScreen::run() {
  KeywordSummary& p = program_;
  draw();
  while (p.keyword_screen_in_front()) {
    const KeyState key = p.wait_command(summary_keyword_list_strip);
    if (key == key_state::f10 || key == key_state::shift_f1) {
      p.bring_keyword_screen_to_front(false);
      return;
    }
    // Shift+F2 and Shift+F4 are ignored on this screen.
    if (key == key_state::shift_f2 || key == key_state::shift_f4) continue;
    if (p.main_menu(key)) {
      if (p.keyword_screen_in_front()) draw();
      continue;
    }
    if (key == key_state::f8) {
      p.window().set_keyword_window(!p.window().keyword_window_on());
    } else {
      p.editor().handle_key(key);
    }
    if (p.keyword_screen_in_front()) {
      p.editor().draw_rows();
      p.show_strip(summary_keyword_list_strip);
    }
  }
}

}  // namespace vbtx
