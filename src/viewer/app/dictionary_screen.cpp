// The viewer's dictionary screen: the shared dictionary screen under the viewer's case header,
// with the main menu, the "5=MORE" strip while there are more words, and the change of
// document, which empties the list.

#include "viewer/app/viewer.h"

namespace vbtx {

DictionaryScreenHooks Viewer::dictionary_hooks() {
  DictionaryScreenHooks hooks;
  hooks.draw_header = [this] { draw_case_header(43); };
  hooks.show_strip = [this] { show_strip(dictionary_strip); };
  hooks.add_keyword = [this](std::string text) { return add_keyword(std::move(text)); };
  return hooks;
}

void Viewer::dictionary_screen() {
  dictionary_.enter(document_.get());
  dictionary_.draw_frame();
  while (screen_ == ViewerScreen::dictionary && !leave_) {
    const auto show_more = [this] {
      session_.screen.put_text(25, 37, "5=MORE", colour(ColourElement::master_keyword).attribute());
    };
    if (dictionary_.has_more()) {
      show_strip(dictionary_strip);
      show_more();
    }
    const int strip = dictionary_strip;
    KeyState key;
    if (dictionary_.has_more()) {
      context_.field.show_strip = [this, show_more](int n) {
        show_strip(n);
        if (n == dictionary_strip) show_more();
      };
      key = context_.wait_command(strip, true, true);
    } else {
      key = wait_command(strip, true);
    }
    if (key == key_state::shift_f1 || key == key_state::f10) {
      screen_ = ViewerScreen::text;
      return;
    }
    if (key == key_state::shift_f7 || key == key_state::shift_f8) {
      main_menu(key);
      if (!leave_) {
        dictionary_.enter(document_.get());
        dictionary_.draw_frame();
      }
      continue;
    }
    if (main_menu(key)) {
      if (screen_ == ViewerScreen::dictionary && !leave_) dictionary_.draw();
      continue;
    }
    dictionary_.handle_key(key);
  }
}

}  // namespace vbtx
