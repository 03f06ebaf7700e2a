// The text screen: the case header, the transcript window with its keyword and concordance
// windows, the strip, and the keys of the screen that the window does not take itself (the
// keyword digits, the help page, the video, the annotation commands and Exit).

#include <algorithm>

#include "viewer/app/viewer.h"
#include "viewer/app/viewer_layout.h"

namespace vbtx {

namespace {

// The help page of the text screen, used when the selection menu has handed over none.
std::string text_screen_help_image(ColourPair colours) {
  Screen page;
  const std::uint8_t a = colours.attribute();
  page.fill(1, 1, 25, 80, Cell{' ', a});
  const char* lines[] = {
      "",
      "   TEXT SCREEN KEYS",
      "",
      "   Up / Down           scroll the text by one line",
      "   Left / Right        previous / next screenful",
      "   PgUp / PgDn         previous / next page",
      "   Home / End          first / last page",
      "   Ctrl+Left / Right   previous / next concordance entry",
      "   Ctrl+Home / End     concordance entry - 7 / + 7",
      "   Ctrl+PgUp / PgDn    previous / next keyword",
      "   1 to 20 and Enter   make that keyword the current one",
      "",
      "   F1 Nxt-KW   next line with a hit of any keyword",
      "   F2 Nxt-MK   the line of the selected concordance entry",
      "   F3 GoTo     go to a page by its number",
      "   F4 Video    show the video of the line (when offered)",
      "   F6 Mark  F7 Xref  F8 Issue  F9 Note   annotate a page or a line",
      "   F10         leave for the report menu",
      "",
      "   Shift+F1 View  Shift+F2 KeyLst  Shift+F3 Dictnry  Shift+F4 Cncrd",
      "   Shift+F5 Rprts  Shift+F6 DocSlct  Shift+F7 PrvDoc  Shift+F8 NxtDoc",
      "   Shift+F10 QUIT",
      "",
      "   Press any key to return to the text.",
  };
  int row = 1;
  for (const char* line : lines) page.put_text(row++, 1, line, a);
  return save_text_screen(page);
}

}  // namespace

TranscriptLayout viewer_text_layout() {
  TranscriptLayout layout;
  layout.goto_prompt = " GOTO PAGE > ";
  layout.goto_column = 40;
  return layout;
}

void Viewer::draw_text_screen() {
  Screen& s = session_.screen;
  s.clear(normal().attribute());
  draw_case_header(44);
  window_.draw_text_window();
  window_.draw_concordance_window();
  window_.draw_keyword_window();
  show_strip(text_strip);
}

void Viewer::show_help_page() {
  Screen& s = session_.screen;
  if (help_.image.empty()) {
    if (session_.help_page.image.size() == static_cast<std::size_t>(text_screen_image_size)) {
      help_.image = session_.help_page.image;
    } else {
      help_.image = text_screen_help_image(normal());
    }
  }
  show_help(s, help_, 1);
  context_.console.wait_key();
  show_help(s, help_, 0);
}

void Viewer::text_screen() {
  extract_hits();
  draw_text_screen();
  while (screen_ == ViewerScreen::text && !leave_) {
    digit_keyboard_.digits.clear();
    digit_keyboard_.catching = true;
    const KeyState key = wait_command(text_strip, true);
    digit_keyboard_.catching = false;
    if (!digit_keyboard_.digits.empty()) {
      window_.change_keyword(std::stoi(digit_keyboard_.digits));
      digit_keyboard_.digits.clear();
      window_.draw_text_window();
      window_.draw_concordance_window();
      window_.draw_keyword_window();
      if (key == key_state::enter) continue;
    }
    if (main_menu(key)) {
      if (screen_ == ViewerScreen::text && !leave_) draw_text_screen();
      continue;
    }
    if (window_.handle_key(key)) continue;
    switch (key) {
      case key_state::f4:
        if (video_offered()) {
          run_video(false);
          draw_text_screen();
        }
        break;
      case key_state::f5: show_help_page(); break;
      case key_state::f6:
      case key_state::f7:
      case key_state::f8:
      case key_state::f9:
        annotation_command(key);
        if (!leave_) draw_text_screen();
        break;
      case key_state::f10: leave(Chain::to(program_name::report_menu), false); break;
      default: break;
    }
  }
}

}  // namespace vbtx
