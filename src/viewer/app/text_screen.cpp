// The text screen: the case header, the transcript window with its keyword and concordance
// windows, the strip, and the keys of the screen that the window does not take itself (the
// keyword digits, the help page, the video, the annotation commands and Exit).

#include <algorithm>

#include "viewer/app/text_screen.h"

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
  // The page has 24 lines for rows 1 to 24, so row 25 stays blank and there is room for just one
  // more.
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

// The annotation commands are handed the slot that owns the document, not a Document pointer,
// because load_document() puts a new object into that slot. The viewer's context, window and slot
// must exist before this screen is built.
TextScreen::TextScreen(Viewer& viewer)
    : viewer_(viewer), annotations_(viewer.context(), viewer.window(), viewer.document_slot()) {}

void TextScreen::draw() {
  ProgramContext& context = viewer_.context();
  context.screen().clear(context.normal().attribute());
  viewer_.draw_case_header(44);
  TranscriptWindow& window = viewer_.window();
  window.draw_text_window();
  window.draw_concordance_window();
  window.draw_keyword_window();
  viewer_.show_strip(text_strip);
}

void TextScreen::show_help_page() {
  ProgramContext& context = viewer_.context();
  Screen& s = context.screen();
  if (help_.image.empty()) {
    // A handed-over page is used only when its size is exactly that of a text screen image;
    // otherwise the built-in page stands in. The choice is kept in help_ and not made again.
    if (context.session.help_page.image.size() == static_cast<std::size_t>(text_screen_image_size)) {
      help_.image = context.session.help_page.image;
    } else {
      help_.image = text_screen_help_image(context.normal());
    }
  }
  show_help(s, help_, 1);
  context.console.wait_key();
  show_help(s, help_, 0);
}

// A key is offered first to the keyword digits, then to the main menu, then to the window, and
// only what is left reaches the switch. Hits are extracted before the first draw.
void TextScreen::run() {
  Viewer& v = viewer_;
  TranscriptWindow& window = v.window();
  DigitCatcher& digits = v.digit_keyboard();
  v.extract_hits();
  draw();
  while (v.in_front(ViewerScreen::text)) {
    digits.digits.clear();
    // Digits are caught only during this wait, so that digits typed into a prompt or an editor
    // opened by a command pass through as ordinary keys.
    digits.catching = true;
    const KeyState key = v.wait_command(text_strip, true);
    digits.catching = false;
    if (!digits.digits.empty()) {
      // At most two digits arrive, so the number lies between 0 and 99; "07" gives 7.
      window.change_keyword(std::stoi(digits.digits));
      digits.digits.clear();
      window.draw_text_window();
      window.draw_concordance_window();
      window.draw_keyword_window();
      // Enter only ends the number. Another key, such as F6 after "5", first changes the keyword
      // and is then still carried out.
      if (key == key_state::enter) continue;
    }
    // Changing the document or declining to quit leaves this screen in front, so it is redrawn
    // here; otherwise the loop condition ends the run.
    if (v.main_menu(key)) {
      if (v.in_front(ViewerScreen::text)) draw();
      continue;
    }
    if (window.handle_key(key)) continue;
    switch (key) {
      case key_state::f4:
        if (v.video_offered()) {
          v.run_video(false);
          draw();
        }
        break;
      case key_state::f5: show_help_page(); break;
      case key_state::f6:
      case key_state::f7:
      case key_state::f8:
      case key_state::f9:
        annotations_.annotation_command(key);
        // A command may have ended in leaving the viewer, and then nothing is drawn over.
        if (!v.leaving()) draw();
        break;
      case key_state::f10: v.leave(Chain::to(program_name::report_menu), false); break;
      default: break;
    }
  }
}

}  // namespace vbtx
