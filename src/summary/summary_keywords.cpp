// The keyword list screen of the keyword summary: the case header, the keyword list editor
// (without Erase) and the keyword-window switch. Every keyword added, loaded or edited is
// searched at once over the selected documents.

#include <new>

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

void KeywordSummary::draw_keyword_list_screen() {
  Screen& s = session_.screen;
  s.clear(normal().attribute());
  const std::uint8_t labels = colour(ColourElement::border).attribute();
  const std::uint8_t values = colour(ColourElement::title).attribute();
  s.fill(1, 1, 1, 80, Cell{' ', labels});
  s.put_text(1, 4, "Case", labels);
  s.put_text(1, 8, case_title_.substr(0, 27), values);
  s.put_text(1, 36, "Witness", labels);
  s.put_text(1, 44, header().witness.substr(0, 19), values);
  s.put_text(1, 64, "T-Date", labels);
  s.put_text(1, 72, header().date.substr(0, 8), values);
  editor_.draw_help_rows();
  editor_.draw_rows();
  show_strip(summary_keyword_list_strip);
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

void KeywordSummary::keyword_list_screen() {
  draw_keyword_list_screen();
  while (keyword_screen_ && !leave_) {
    const KeyState key = wait_command(summary_keyword_list_strip);
    if (key == key_state::f10 || key == key_state::shift_f1) {
      keyword_screen_ = false;
      return;
    }
    // Shift+F2 and Shift+F4 are ignored on this screen.
    if (key == key_state::shift_f2 || key == key_state::shift_f4) continue;
    if (main_menu(key)) {
      if (keyword_screen_ && !leave_) draw_keyword_list_screen();
      continue;
    }
    if (key == key_state::f8) {
      window_.set_keyword_window(!window_.keyword_window_on());
    } else {
      editor_.handle_key(key);
    }
    if (!leave_ && keyword_screen_) {
      editor_.draw_rows();
      show_strip(summary_keyword_list_strip);
    }
  }
}

}  // namespace vbtx
