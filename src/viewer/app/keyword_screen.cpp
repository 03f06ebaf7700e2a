// The viewer's keyword list screen: the case header, the keyword list editor with Erase, and
// the keyword-window switch. Every keyword added, loaded or edited is searched at once over
// the selected documents.

#include <new>

#include "viewer/app/keyword_screen.h"

#include "viewer/app/viewer.h"

namespace vbtx {

KeywordEditorStyle viewer_keyword_style() {
  KeywordEditorStyle style;
  style.restore_current_after_dropped_add = true;
  return style;
}

KeywordEditorHooks Viewer::keyword_hooks() {
  KeywordEditorHooks hooks;
  hooks.search = [this](int number) { return search_entry(number); };
  hooks.can_add = [this] { return memory_probe_() >= keyword_memory_reserve; };
  hooks.changed = [this] {
    extract_hits();
    window_.set_selected_entry(1);
  };
  return hooks;
}

void KeywordListScreen::draw() {
  ProgramContext& context = viewer_.context();
  context.screen().clear(context.normal().attribute());
  viewer_.draw_case_header(44);
  viewer_.editor().draw_help_rows();
  viewer_.editor().draw_rows();
  viewer_.show_strip(keyword_list_strip);
}

bool Viewer::search_entry(int number) {
  KeywordEntry& entry = keywords_.entry(number);
  entry.clear_results();
  try {
    search_keyword(entry, search_scope());
  } catch (const std::bad_alloc&) {
    // Out of memory while collecting: the keyword being added goes again.
    keywords_.remove(number);
    extract_hits();
    return false;
  } catch (const RunTimeError& error) {
    if (error.number() == err::out_of_memory || error.number() == err::out_of_string_space) {
      keywords_.remove(number);
      extract_hits();
      return false;
    }
    // Any other error of the search: the keyword keeps what was found.
  }
  extract_hits();
  return true;
}

void KeywordListScreen::run() {
  Viewer& v = viewer_;
  draw();
  while (v.in_front(ViewerScreen::keyword_list)) {
    const KeyState key = v.wait_command(keyword_list_strip, true);
    if (key == key_state::shift_f1 || key == key_state::f10) {
      v.bring_to_front(ViewerScreen::text);
      return;
    }
    if (v.main_menu(key)) {
      if (v.in_front(ViewerScreen::keyword_list)) draw();
      continue;
    }
    if (key == key_state::f8) {
      v.window().set_keyword_window(!v.window().keyword_window_on());
    } else {
      v.editor().handle_key(key, true);
    }
    if (v.in_front(ViewerScreen::keyword_list)) v.editor().draw_rows();
  }
}

}  // namespace vbtx
