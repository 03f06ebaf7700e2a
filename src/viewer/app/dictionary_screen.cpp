// The viewer's dictionary screen: the shared dictionary screen under the viewer's case header,
// with the main menu, the "5=MORE" strip while there are more words, and the change of
// document, which empties the list.

#include "viewer/app/dictionary_screen.h"

#include "viewer/app/viewer.h"

namespace vbtx {

DictionaryScreenHooks Viewer::dictionary_hooks() {
  DictionaryScreenHooks hooks;
  hooks.draw_header = [this] { draw_case_header(43); };
  hooks.show_strip = [this] { show_strip(dictionary_strip); };
  // The row belongs to the keyword list screen; the dictionary screen's Select adds from its
  // own screen, whose result list stays as it stands.
  hooks.add_keyword = [this](std::string text) { return editor_.add_keyword(std::move(text), false); };
  return hooks;
}

void ViewerDictionaryScreen::run() {
  Viewer& v = viewer_;
  DictionaryScreen& dictionary = v.dictionary();
  ProgramContext& context = v.context();
  dictionary.enter(v.document());
  dictionary.draw_frame();
  while (v.in_front(ViewerScreen::dictionary)) {
    const auto show_more = [&context] {
      context.screen().put_text(25, 37, "5=MORE", context.attribute(ColourElement::master_keyword));
    };
    if (dictionary.has_more()) {
      v.show_strip(dictionary_strip);
      show_more();
    }
    const int strip = dictionary_strip;
    KeyState key;
    if (dictionary.has_more()) {
      context.field.show_strip = [&v, show_more](int n) {
        v.show_strip(n);
        if (n == dictionary_strip) show_more();
      };
      key = context.wait_command(strip, true, true);
    } else {
      key = v.wait_command(strip, true);
    }
    if (key == key_state::shift_f1 || key == key_state::f10) {
      v.bring_to_front(ViewerScreen::text);
      return;
    }
    if (key == key_state::shift_f7 || key == key_state::shift_f8) {
      v.main_menu(key);
      if (!v.leaving()) {
        dictionary.enter(v.document());
        dictionary.draw_frame();
      }
      continue;
    }
    if (v.main_menu(key)) {
      if (v.in_front(ViewerScreen::dictionary)) dictionary.draw();
      continue;
    }
    dictionary.handle_key(key);
  }
}

}  // namespace vbtx
